// The retained UI: canvases of rects with labels, images, buttons and sliders, laid out in screen pixels,
// pressed by the pointer, the navigation keys and scenarios, and listed for the renderer;
// plus world-space text. installUi(engine) sets it up for a run.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprites.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_system.h"
