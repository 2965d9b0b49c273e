// Free functions on angles, rotations and vectors. Angles are in degrees throughout; Euler angles are
// (pitch about X, yaw about Y, roll about Z), applied roll first, then pitch, then yaw.
#pragma once

#include <cstdint>

#include "engine/math/types.h"

namespace eyrie {

// The rotation yaw * pitch * roll. A positive pitch turns forward downward, a positive yaw turns it right.
Quat quatFromEuler(const Vec3& degrees);
// Euler angles of a rotation, each normalised to [0, 360). Pitch reads back within [0, 90] or [270, 360);
// at a pitch of exactly +-90 degrees the roll is folded into the yaw and reads back as 0.
Vec3 eulerFromQuat(const Quat& q);
// A rotation by `degrees` about `axis` (need not be unit length; a zero axis gives the identity).
Quat angleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward gives
// the identity; a zero `up`, or one parallel to forward, falls back to the world's up. Looking straight up or
// down keeps +X as right, the same as pitching by -90 or +90 degrees.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
// Spherical interpolation along the shortest path; t is clamped to [0, 1].
Quat slerp(const Quat& a, Quat b, float t);
// Turns `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// The angle in [0, 180] of the rotation that takes a to b.
float angleDegrees(const Quat& a, const Quat& b);

// An angle normalised into [0, 360).
float normalizeAngle(float degrees);
// The shortest signed turn from `current` to `target`, in (-180, 180].
float deltaAngle(float current, float target);

// Moves `current` towards `target` by at most `maxDelta` without overshooting.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);

float clamp01(float value);
// The largest whole number not above `value`, for values within +-1e9 (clamp first): one conversion and
// one compare, where std::floor is a long instruction sequence on the baseline x86-64 the game is built
// for, and the physics step floors every box it files or looks up.
inline std::int32_t floorToInt(float value) {
    const auto toward = static_cast<std::int32_t>(value);  // rounds toward zero
    return toward - (value < static_cast<float>(toward) ? 1 : 0);
}
// Linear interpolation with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Color lerp(Color a, Color b, float t);
float distance(const Vec3& a, const Vec3& b);

// a + b, held at the largest (or smallest) 32-bit whole number instead of wrapping: stored counts and
// money can hold any value a damaged or edited store gives them.
std::int32_t addSaturating(std::int32_t a, std::int32_t b);

}  // namespace eyrie
