// Look rotation, interpolation and the small scalar and vector helpers.

#include <gtest/gtest.h>

#include "math_matchers.h"

namespace eyrie {
namespace {

using testing::sameRotation;
using testing::vecNear;

// A turn about Y alone, used to write expected values: yaw(90) takes forward from +Z to +X.
Quat yaw(float degrees) {
    return quatFromEuler({0, degrees, 0});
}

TEST(AngleAxis, AcceptsAnyAxisLength) {
    // The axis length of 5 must not leak into the result, and sameRotation also rejects a
    // quaternion that is not unit length.
    EXPECT_TRUE(sameRotation(angleAxis(90, {0, 5, 0}), yaw(90)));
    // A zero axis has no direction to normalise, so the answer must be the identity and not NaN.
    EXPECT_TRUE(sameRotation(angleAxis(90, Vec3(0)), Quat{}));
}

struct LookCase {
    const char* name;
    Vec3 forward;
    Vec3 up;
    Quat expected;
};

TEST(LookRotation, FacesForwardWithUpAsCloseAsPossible) {
    // Forward need not be unit length. (0, -1, 1) points 45 degrees below the horizon and positive
    // pitch turns down, hence pitch 45. Roll +90 tilts up to -X, so up along +X is roll -90.
    const LookCase cases[] = {
        {"ahead", {0, 0, 3}, axis::up, Quat{}},
        {"right", {2, 0, 0}, axis::up, yaw(90)},
        {"behind", {0, 0, -1}, axis::up, yaw(180)},
        {"down and ahead", {0, -1, 1}, axis::up, quatFromEuler({45, 0, 0})},
        {"up along +X rolls", {0, 0, 1}, axis::right, quatFromEuler({0, 0, -90})},
        // Degenerate: forward along up. The result faces forward and keeps +X as right.
        {"straight up", {0, 1, 0}, axis::up, quatFromEuler({-90, 0, 0})},
        {"straight down", {0, -5, 0}, axis::up, quatFromEuler({90, 0, 0})},
        {"zero forward", {0, 0, 0}, axis::up, Quat{}},
        {"zero up", {1, 0, 0}, {0, 0, 0}, yaw(90)},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameRotation(lookRotation(c.forward, c.up), c.expected));
    }
}

TEST(LookRotation, StaysAValidRotationForOtherDegenerateInput) {
    // Pairs of forward and up that are parallel, opposite or nearly so: their cross product is
    // zero or tiny and gives no reliable right axis.
    const Vec3 cases[][2] = {
        {axis::forward, axis::forward}, {-axis::forward, axis::forward}, {{1e-20f, 1, 0}, axis::up},
        {{1e-4f, 1, 0}, axis::up},      {{1, 2, 3}, {2, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::show(c[0]));
        const Quat q = lookRotation(c[0], c[1]);
        EXPECT_TRUE(sameRotation(q, q));  // finite and unit length
        // Roll is left open for these inputs; only the facing direction is pinned.
        EXPECT_TRUE(vecNear(q * axis::forward, glm::normalize(c[0])));
    }
}

TEST(Slerp, InterpolatesAlongTheShortestPath) {
    const Quat a = yaw(0);
    const Quat b = yaw(90);
    EXPECT_TRUE(sameRotation(slerp(a, b, 0), a));
    EXPECT_TRUE(sameRotation(slerp(a, b, 1), b));
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), yaw(45)));
    // The parameter is clamped, so -1 and 2 give the ends instead of running on to yaw(-90) and
    // yaw(180).
    EXPECT_TRUE(sameRotation(slerp(a, b, -1), a));
    EXPECT_TRUE(sameRotation(slerp(a, b, 2), b));
    // -b is the same rotation as b; the way there must not go the long way round.
    EXPECT_TRUE(sameRotation(slerp(a, -b, 0.5f), yaw(45)));
    // The short way from 10 to 350 is 20 degrees through 0; the long way would be halfway at 180.
    EXPECT_TRUE(sameRotation(slerp(yaw(10), yaw(350), 0.5f), yaw(0)));
    // The midpoint is only 0.0005 degrees from either end, so the default tolerance of 0.01 would
    // accept the ends too.
    EXPECT_TRUE(sameRotation(slerp(a, yaw(0.001f), 0.5f), yaw(0.0005f), 1e-4f));
}

TEST(AngleDegrees, MeasuresTheTurnBetweenRotations) {
    EXPECT_NEAR(angleDegrees(yaw(0), yaw(90)), 90, 1e-3f);
    EXPECT_NEAR(angleDegrees(yaw(10), yaw(350)), 20, 1e-3f);
    EXPECT_NEAR(angleDegrees(yaw(30), -yaw(30)), 0, 1e-3f);
    // The dot product of these two is about 1 - 4e-9, which rounds to 1 in float, so an angle
    // taken from its acos would read 0 and fail.
    EXPECT_NEAR(angleDegrees(quatFromEuler({30, 0, 0}), quatFromEuler({30, 0, 0.01f})), 0.01f, 1e-3f);
}

TEST(RotateTowards, StopsAtTheTarget) {
    EXPECT_TRUE(sameRotation(rotateTowards(yaw(0), yaw(90), 30), yaw(30)));
    EXPECT_TRUE(sameRotation(rotateTowards(yaw(0), yaw(90), 100), yaw(90)));
}

TEST(MoveTowards, StepsWithoutOvershooting) {
    EXPECT_FLOAT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
    EXPECT_FLOAT_EQ(moveTowards(0.f, -10.f, 3.f), -3.f);
    EXPECT_FLOAT_EQ(moveTowards(9.f, 10.f, 3.f), 10.f);
    // The distance is 5, so a step of 2.5 goes exactly halfway.
    EXPECT_TRUE(vecNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(vecNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 6), {3, 4, 0}));
    // Already at the target with no step: normalising the zero difference would give NaN.
    EXPECT_TRUE(vecNear(moveTowards(Vec3(1), Vec3(1), 0), Vec3(1)));
}

TEST(Lerp, ClampsItsParameter) {
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerp(2, 4, 3), 4);
    EXPECT_FLOAT_EQ(clamp01(1.5f), 1);
    EXPECT_FLOAT_EQ(clamp01(-0.5f), 0);
    EXPECT_TRUE(vecNear(lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), {1, 2, 3}));
    EXPECT_EQ(lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(distance({1, 2, 3}, {1, 2, 8}), 5);
}

}  // namespace
}  // namespace eyrie
