// The Euler convention: (pitch about X, yaw about Y, roll about Z) in degrees, applied roll, pitch, yaw.

#include <cmath>

#include <gtest/gtest.h>

#include "math_matchers.h"

namespace eyrie {
namespace {

using testing::sameRotation;
using testing::vecNear;

struct AxesCase {
    const char* name;
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
};

const float kHalfRoot3 = std::sqrt(3.f) / 2.f;

// Orders are told apart by cases that combine two angles of 90: applying them in another order moves
// forward or up somewhere else.
const AxesCase kAxesCases[] = {
    {"identity", {0, 0, 0}, axis::forward, axis::up},
    {"pitch +30 turns forward down", {30, 0, 0}, {0, -0.5f, kHalfRoot3}, {0, kHalfRoot3, 0.5f}},
    {"pitch -90 looks straight up", {-90, 0, 0}, axis::up, -axis::forward},
    {"yaw +90 turns forward to +X", {0, 90, 0}, axis::right, axis::up},
    {"yaw -90 turns forward to -X", {0, -90, 0}, -axis::right, axis::up},
    {"roll +90 tilts up to -X", {0, 0, 90}, axis::forward, -axis::right},
    {"pitch before yaw", {90, 90, 0}, -axis::up, axis::right},
    {"roll before yaw", {0, 90, 90}, axis::right, axis::forward},
    {"roll before pitch", {90, 0, 90}, -axis::up, -axis::right},
};

TEST(EulerConvention, RotatesTheAxesAsTheGameExpects) {
    for (const AxesCase& c : kAxesCases) {
        SCOPED_TRACE(c.name);
        const Quat q = quatFromEuler(c.euler);
        EXPECT_TRUE(vecNear(q * axis::forward, c.forward));
        EXPECT_TRUE(vecNear(q * axis::up, c.up));
    }
}

// An angle difference that ignores whole turns, so 359.999 and 0 count as equal.
float wrappedDifference(float a, float b) {
    return std::abs(deltaAngle(a, b));
}

struct ReadBackCase {
    Vec3 written;
    Vec3 read;
};

TEST(EulerConvention, ReadsBackTheSameAnglesNormalised) {
    const ReadBackCase cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{330, 200, 350}, {330, 200, 350}},
        {{80, 45, 10}, {80, 45, 10}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{-30, -90, 390}, {330, 270, 30}},
        {{390, 720, -10}, {30, 0, 350}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        // A pitch past the vertical reads back as the equivalent upright pitch, turned round by 180.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(testing::show(c.written));
        const Vec3 read = eulerFromQuat(quatFromEuler(c.written));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.f);
            EXPECT_LT(read[i], 360.f);
            EXPECT_LT(wrappedDifference(read[i], c.read[i]), 1e-3f) << "component " << i << " " << read[i];
        }
    }
}

TEST(EulerConvention, GimbalLockFoldsRollIntoYaw) {
    // Looking straight down, yaw and roll turn about the same axis: only yaw - roll matters.
    Vec3 read = eulerFromQuat(quatFromEuler({90, 40, 30}));
    EXPECT_TRUE(vecNear(read, {90, 10, 0}, 1e-3f)) << testing::show(read);
    // Looking straight up, it is yaw + roll.
    read = eulerFromQuat(quatFromEuler({-90, 40, 30}));
    EXPECT_TRUE(vecNear(read, {270, 70, 0}, 1e-3f)) << testing::show(read);
}

TEST(EulerConvention, EveryRotationSurvivesARoundTrip) {
    const float angles[] = {0, 30, 89.99f, 90, 90.01f, 135, 180, 260, 270, 300, 359.9f};
    for (float pitch : angles) {
        for (float yaw : angles) {
            for (float roll : angles) {
                const Quat q = quatFromEuler({pitch, yaw, roll});
                const Vec3 read = eulerFromQuat(q);
                ASSERT_TRUE(glm::all(glm::greaterThanEqual(read, Vec3(0))) &&
                            glm::all(glm::lessThan(read, Vec3(360))))
                    << testing::show(read);
                ASSERT_TRUE(sameRotation(quatFromEuler(read), q, 0.02f))
                    << "from " << testing::show(Vec3(pitch, yaw, roll));
            }
        }
    }
}

TEST(NormalizeAngle, WrapsIntoOneTurn) {
    const struct {
        float in, out;
    } cases[] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {725, 5}, {-30, 330}, {-720, 0}, {-1e-6f, 0}};
    for (const auto& c : cases) {
        const float out = normalizeAngle(c.in);
        EXPECT_GE(out, 0.f) << c.in;
        EXPECT_LT(out, 360.f) << c.in;
        EXPECT_LT(wrappedDifference(out, c.out), 1e-4f) << c.in << " gave " << out;
    }
    EXPECT_FALSE(std::signbit(normalizeAngle(-0.f)));
}

TEST(DeltaAngle, TakesTheShortWayRound) {
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(deltaAngle(-720, 45), 45);
}

}  // namespace
}  // namespace eyrie
