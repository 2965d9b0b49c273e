// The sky's outline: the screen cut at the horizon line, for a camera looking level, up, down and
// rolled.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/sky_outline.h"

namespace eyrie {
namespace {

// The rays of a camera turned by `rotation`, 60 degrees high and 16:9.
ViewRays raysOf(const Quat& rotation) {
    const float tanY = std::tan(glm::radians(30.f));
    return {rotation * axis::forward, rotation * axis::right * (tanY * 16.f / 9.f),
            rotation * axis::up * tanY};
}

float area(const std::vector<Vec2>& polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;  // of the 2 x 2 screen, 4 in all
}

// Turned up by `degrees` (down when negative): a turn about the right axis tips the nose down.
Quat pitched(float degrees) {
    return glm::angleAxis(glm::radians(-degrees), axis::right);
}

TEST(SkyOutline, CoversTheScreenAboveTheHorizonAndNothingBelowIt) {
    struct Case {
        const char* view;
        Quat rotation;
        float screenShare;  // of the whole screen
    };
    const Case cases[] = {
        {"level: the upper half", Quat(1, 0, 0, 0), 0.5f},
        {"straight up: all of it", pitched(90), 1.f},
        {"straight down: none of it", pitched(-90), 0.f},
        {"rolled level: still half", glm::angleAxis(glm::radians(25.f), axis::forward), 0.5f},
    };
    for (const Case& c : cases) {
        const std::vector<Vec2> outline = skyOutline(raysOf(c.rotation), 0.f);
        EXPECT_NEAR(area(outline) / 4.f, c.screenShare, 1e-4f) << c.view;
        EXPECT_LE(outline.size(), 5u) << c.view;
    }
}

TEST(SkyOutline, ItsEdgeIsTheHorizonAndItsMarginReachesJustBelow) {
    // Looking 10 degrees down, the horizon runs level across the screen above the middle.
    const ViewRays rays = raysOf(pitched(-10));
    const float horizonY = std::tan(glm::radians(10.f)) / std::tan(glm::radians(30.f));
    const std::vector<Vec2> exact = skyOutline(rays, 0.f);
    ASSERT_EQ(exact.size(), 4u);
    for (const Vec2& corner : exact)
        EXPECT_TRUE(corner.y == 1.f || std::abs(corner.y - horizonY) < 0.02f) << corner.x << ", " << corner.y;
    EXPECT_GT(area(skyOutline(rays)), area(exact)) << "the margin takes in the row of pixels on the horizon";
}

TEST(SkyOutline, ARolledViewCutsTheScreenAlongASlantedHorizon) {
    const Quat rolled = glm::angleAxis(glm::radians(20.f), axis::forward) * pitched(-10);
    const std::vector<Vec2> outline = skyOutline(raysOf(rolled), 0.f);
    ASSERT_GE(outline.size(), 3u);
    float lowest = 1, highest = -1;
    for (const Vec2& corner : outline) {
        if (corner.y < 1.f) {
            lowest = std::min(lowest, corner.y);
            highest = std::max(highest, corner.y);
        }
    }
    EXPECT_GT(highest - lowest, 0.1f) << "the horizon's ends sit at different heights";
}

}  // namespace
}  // namespace eyrie
