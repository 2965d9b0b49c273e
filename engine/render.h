// Rendering without OpenGL: mesh data and the run's named meshes, materials with named colour
// properties, the components the world is drawn from (mesh renderers, the sun, the sky and fog, the
// free camera) and the frame gathered from them, all of which headless runs use too. The OpenGL
// renderers that draw the frame need a GL context and are included on their own:
// engine/render/renderer.h (the window's renderer), scene_renderer.h and overlay_renderer.h.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/free_camera.h"
#include "engine/render/horizon_marks.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_world.h"
