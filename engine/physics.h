// Physics: colliders (sphere, box, capsule, terrain heightfield), bodies that fall and stop on solids,
// trigger events (onTriggerEnter/Stay/Exit) and ray casts. Call registerPhysicsTypes() once and
// installPhysics(engine) for each run; the rules are in docs/architecture.md ("Physics").
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/physics/spatial_grid.h"
#include "engine/physics/trigger_events.h"
