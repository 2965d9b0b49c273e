#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

namespace {

constexpr float kParallelEpsilon = 1e-5f;

// Below this cosine of the pitch the yaw and roll axes coincide (gimbal lock).
constexpr double kGimbalEpsilon = 1e-7;

}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
    return angleAxis(degrees.y, axis::up) * angleAxis(degrees.x, axis::right) *
           angleAxis(degrees.z, axis::forward);
}

Vec3 eulerFromQuat(const Quat& q) {
    // Work in double: near gimbal lock the angles come from small matrix entries.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    // m = yaw * pitch * roll; with m[column][row], the forward column is (cp*sy, -sp, cp*cy) and the
    // up row is (cp*sr, cp*cr, -sp).
    const double cosPitch = std::hypot(m[2][0], m[2][2]);
    const double pitch = std::atan2(-m[2][1], cosPitch);
    double yaw = 0;
    double roll = 0;
    if (cosPitch > kGimbalEpsilon) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Only yaw -+ roll is defined here; the right column is (cos, 0, -sin) of it, so put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {normalizeAngle(float(glm::degrees(pitch))), normalizeAngle(float(glm::degrees(yaw))),
            normalizeAngle(float(glm::degrees(roll)))};
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const float length = glm::length(axis);
    if (length <= 0.f) {
        return Quat{};
    }
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 0.f) || !std::isfinite(length)) {
        return Quat{};
    }
    const Vec3 f = forward / length;
    // A zero or parallel up falls back to the world's up, and looking straight up or down to the up a
    // camera has after pitching to face that way.
    const Vec3 candidates[] = {up, axis::up, glm::dot(f, axis::up) > 0.f ? -axis::forward : axis::forward};
    for (const Vec3& candidate : candidates) {
        const Vec3 right = glm::cross(candidate, f);
        const float rightLength = glm::length(right);
        if (rightLength > kParallelEpsilon * glm::length(candidate)) {
            Vec3 r = right / rightLength;
            r = glm::normalize(r - f * glm::dot(r, f));  // nearly parallel input leaves r slightly off
            return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
        }
    }
    return Quat{};  // unreachable: Y and Z cannot both be parallel to f
}

Quat slerp(const Quat& a, Quat b, float t) {
    t = clamp01(t);
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0.f) {  // q and -q are the same rotation; take the shorter way round
        b = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 0.9995f) {  // nearly equal: the sine below would lose precision
        return glm::normalize(a * (1.f - t) + b * t);
    }
    const float angle = std::acos(cosAngle);
    const float sinAngle = std::sin(angle);
    return glm::normalize(a * (std::sin((1.f - t) * angle) / sinAngle) +
                          b * (std::sin(t * angle) / sinAngle));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleDegrees(from, to);
    if (angle <= maxDegrees) {
        return glm::normalize(to);
    }
    return slerp(from, to, maxDegrees / angle);
}

float angleDegrees(const Quat& a, const Quat& b) {
    const Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // atan2 keeps precision for small angles, where acos of a dot product near 1 does not.
    const float halfAngle = std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::abs(d.w));
    return glm::degrees(2.f * halfAngle);
}

float normalizeAngle(float degrees) {
    float result = std::fmod(degrees, 360.f);
    if (result < 0.f) {
        result += 360.f;
    }
    if (result >= 360.f) {  // a tiny negative angle plus 360 can round up to 360
        result = 0.f;
    }
    return result + 0.f;  // turns -0 into +0
}

float deltaAngle(float current, float target) {
    const float delta = normalizeAngle(target - current);
    return delta > 180.f ? delta - 360.f : delta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 delta = target - current;
    const float length = glm::length(delta);
    if (length <= maxDelta || length == 0.f) {
        return target;
    }
    return current + delta * (maxDelta / length);
}

float clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

float distance(const Vec3& a, const Vec3& b) {
    return glm::distance(a, b);
}

std::int32_t addSaturating(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT32_MAX : INT32_MIN;
}

}  // namespace eyrie
