// Vectors, rotations, transforms and camera projection with the game's conventions in one place:
// Y is up, +Z is forward, +X is right; Euler angles are (pitch, yaw, roll) in degrees. Include this header
// (never glm directly) so every file sees glm configured the same way, e.g. zero-initialised vectors.
#pragma once

// Vectors and quaternions start at zero / identity when default-constructed: game code relies on `Vec3 v;`
// being the origin. The setting changes glm's inline constructors, so it must be the same in every file.
#if defined(GLM_VERSION) && !defined(GLM_FORCE_CTOR_INIT)
#error "engine/math.h must be included before any glm header"
#endif
#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif

#include "engine/math/camera.h"
#include "engine/math/functions.h"
#include "engine/math/transform.h"
#include "engine/math/types.h"
