// A swimming fish on its own: it circles its spot at the water's surface with its nose along the
// circle, the way its lap says; only its model rises, and only a leap lifts it clear of the water;
// a frozen game holds it still.
#include "game/fishing/SwimmingFish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core.h"

namespace eyrie::testing {
namespace {

using game::SwimmingFish;

const Vec3 kSpot{10, 0, 20};

class SwimmingFishTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    Entity* fish = nullptr;
    Entity* model = nullptr;
    SwimmingFish* swim = nullptr;

    void SetUp() override {
        fish = &engine.createEntity("Fish");
        fish->transform().setLocalPosition(kSpot);
        model = &engine.createEntity("Fish Model", fish);
        swim = &fish->add<SwimmingFish>();
        swim->radius = 3;
        swim->lapSeconds = 12;
        swim->model = model;
        engine.frame();
    }
    Vec3 offset() const { return fish->transform().position() - kSpot; }
    // The way round seen from above: positive when the fish turns from +X towards +Z.
    float turnOver(double seconds) {
        const Vec3 before = offset();
        engine.runSeconds(seconds);
        return before.z * offset().x - before.x * offset().z < 0 ? 1.f : -1.f;
    }
};

TEST_F(SwimmingFishTest, CirclesItsSpotAtTheSurfaceNoseAlongTheCircle) {
    for (int i = 0; i < 12; ++i) {
        engine.runSeconds(1);
        EXPECT_NEAR(length(offset()), 3, 1e-3) << "after " << i + 1 << " s";
        EXPECT_NEAR(fish->transform().position().y, 0, 1e-4);
        EXPECT_NEAR(dot(fish->transform().forward(), normalize(offset())), 0, 1e-3);
    }
}

TEST_F(SwimmingFishTest, ANegativeLapGoesTheOtherWayRoundNoseFirstBothWays) {
    const float forward = turnOver(1);
    for (const float lap : {12.f, -12.f}) {
        swim->lapSeconds = lap;
        engine.frame();  // (turning round jumps it across the circle once)
        const Vec3 before = fish->transform().position();
        engine.frame();
        const Vec3 moved = fish->transform().position() - before;
        EXPECT_GT(dot(fish->transform().forward(), normalize(moved)), 0.99f) << "lap " << lap;
    }
    EXPECT_EQ(turnOver(1), -forward);
}

TEST_F(SwimmingFishTest, OnlyALeapLiftsTheModelClearAndAFrozenGameHoldsItStill) {
    swim->bob = 0.15f;
    float highest = -1, lowest = 1;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine.frame();
        highest = std::max(highest, model->transform().localPosition().y);
        lowest = std::min(lowest, model->transform().localPosition().y);
    }
    EXPECT_LE(highest, 0.15f + 1e-4f);
    EXPECT_GE(lowest, -0.15f - 1e-4f);

    swim->leapEvery = 4;
    swim->leapHeight = 1.5f;
    highest = -1;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        engine.frame();
        highest = std::max(highest, model->transform().localPosition().y);
    }
    EXPECT_GT(highest, 1.3f);
    EXPECT_NEAR(fish->transform().position().y, 0, 1e-4) << "the catch volume stays at the surface";

    engine.clock().setTimeScale(0);
    const Vec3 where = fish->transform().position();
    engine.runSeconds(2);
    EXPECT_EQ(fish->transform().position(), where);
}

}  // namespace
}  // namespace eyrie::testing
