// The engine core: entities and components with their lifecycle, scenes and the build list, the frame
// loop with physics steps under the time scale, the clock, routines, delayed calls, Ref, the random
// generator, the log and per-run class-wide values. Include this one header.
#pragma once

#include "engine/core/asset_name.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/event.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/run_static.h"
#include "engine/core/scene_load.h"
#include "engine/core/value.h"
