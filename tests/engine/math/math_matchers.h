// Comparisons for the math tests: vectors within a tolerance and quaternions as rotations (q and -q are the
// same rotation), with readable failure messages.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/math.h"

namespace eyrie::testing {

inline std::string show(const Vec3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline std::string show(const Quat& q) {
    std::ostringstream out;
    out << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ") euler "
        << show(eulerFromQuat(q));
    return out.str();
}

inline bool isFinite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

inline ::testing::AssertionResult vecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << show(actual) << " is not " << show(expected);
}

// The rotations agree within `toleranceDegrees`; the quaternions must also be finite and unit length.
inline ::testing::AssertionResult sameRotation(const Quat& actual, const Quat& expected,
                                               float toleranceDegrees = 0.01f) {
    if (!isFinite(actual) || std::abs(glm::length(actual) - 1.f) > 1e-4f) {
        return ::testing::AssertionFailure() << show(actual) << " is not a unit quaternion";
    }
    const float angle = angleDegrees(actual, expected);
    if (angle <= toleranceDegrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << show(actual) << " is " << angle << " degrees from " << show(expected);
}

}  // namespace eyrie::testing
