// Diving under the surface in the real levels: the view goes under water with the camera, "Pull up!"
// shows while the eagle is below the surface, water alone never ends the flight, and a crash into the
// bed of the lake reads "You dived too deep" where one into dry ground keeps "You hit the ground".
// The rig is held still (PlayerMove.moving off) and turned to face +Z, so the eagle sits 1.4 m below
// and 6 m ahead of the camera, which is the rig's origin.
#include <gtest/gtest.h>

#include "engine/art.h"
#include "engine/render.h"
#include "game/flying/CameraRotation.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LifeControl.h"
#include "game/flying/PlayerMove.h"
#include "game/flying/UnderWater.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using game::CameraRotation;
using game::LevelManagerScript;
using game::LifeControl;
using game::PlayerMove;
using game::ProgressKeys;
using game::UnderWater;
using test_names::PrintTo;

const Vec3 kEagleFromCamera{0, -1.4f, 6};
constexpr const char* kPullUp = "Canvas/HUD/Pull Up";
constexpr const char* kReason = "Canvas/Results/Card/Reason Text";

enum class Mode { Flying, Fishing };

class UnderWaterRun : public GameplayRun {
  protected:
    const Terrain* terrain = nullptr;
    UnderWater* watch = nullptr;
    Atmosphere* sky = nullptr;

    // Level 1 of the mode, flying (past the objective's OK) with the rig held still.
    void play(Mode mode) {
        store().setInt(ProgressKeys::Mode, mode == Mode::Fishing ? 1 : 0);
        store().setInt(ProgressKeys::Level, 1);
        start(mode == Mode::Fishing ? "FishingGameplay" : "GamePlay");
        engine.frame();
        if (mode == Mode::Flying)
            LevelManagerScript::instance->get()->objectiveOkButton();
        engine.runFrames(2);
        PlayerMove::instance->get()->moving = false;
        terrain = engine.findFirst<Terrain>();
        watch = engine.findFirst<UnderWater>();
        sky = engine.findFirst<Atmosphere>();
        ASSERT_NE(terrain, nullptr);
        ASSERT_NE(watch, nullptr);
        ASSERT_NE(sky, nullptr);
        ASSERT_LT(terrain->heightAt(lake().x, lake().z), -6.f) << "the lake is deep enough to dive in";
    }

    Vec3 lake() const { return terrain->lakeCentre(); }
    // Puts the camera at `camera`, the rig facing +Z, for two frames.
    void cameraAt(const Vec3& camera) {
        CameraRotation* steering = engine.findFirst<CameraRotation>();
        steering->yaw = 0;
        steering->pitch = 0;
        Entity& rig = at("Player");
        rig.transform().setRotation(Quat());
        rig.transform().setPosition(camera);
        engine.runFrames(2);
    }
    void eagleAt(const Vec3& eagle) { cameraAt(eagle - kEagleFromCamera); }
    bool failed() { return store().getText(ProgressKeys::GameOver) == ProgressKeys::LevelFailed; }
};

struct HeightCase {
    const char* name;
    bool overLand;  // over the island's peak instead of the lake
    float cameraY;  // above the water's surface (0)
    bool eagleUnder, viewUnder;
};

class UnderWaterStateTest : public UnderWaterRun, public ::testing::WithParamInterface<HeightCase> {};

// The view is under water only while the camera is below the surface of water; the warning only
// while the eagle is; over land there is no water to be under, however low.
TEST_P(UnderWaterStateTest, FollowsTheCameraAndTheEagleAgainstTheSurface) {
    const HeightCase& c = GetParam();
    play(Mode::Fishing);
    // Only the state is looked at here: a low pass through the hill must not end the level first.
    at("Player/Main Camera/Eagle").get<LifeControl>()->setEnabled(false);
    const Vec3 over = c.overLand ? terrain->peak() : lake();
    cameraAt({over.x, c.cameraY, over.z});
    EXPECT_EQ(watch->eagleUnder(), c.eagleUnder);
    EXPECT_EQ(shown(kPullUp), c.eagleUnder);
    EXPECT_EQ(watch->viewUnder(), c.viewUnder);
    EXPECT_EQ(sky->underWater, c.viewUnder);
    EXPECT_EQ(gatherFrame(engine).sky.veil.a > 0, c.viewUnder);
}

INSTANTIATE_TEST_SUITE_P(Heights, UnderWaterStateTest,
                         ::testing::Values(HeightCase{"HighAbove", false, 10, false, false},
                                           HeightCase{"OnlyTheEagleUnder", false, 0.5f, true, false},
                                           HeightCase{"CameraAtTheSurface", false, 0, true, false},
                                           HeightCase{"BothUnder", false, -2, true, true},
                                           HeightCase{"BelowTheSurfaceOverLand", true, -2, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under the lake for three seconds: the warning stays up and the level goes on (only a splash); back
// above the surface the warning and the water's view go.
TEST_F(UnderWaterRun, TheWarningShowsWhileUnderAndWaterAloneNeverFails) {
    play(Mode::Flying);
    EXPECT_EQ(text(std::string(kPullUp) + "/Text"), "Pull up!");
    EXPECT_FALSE(shown(kPullUp));
    cameraAt({lake().x, -2, lake().z});
    for (int i = 0; i < 180; ++i) {
        engine.frame();
        ASSERT_TRUE(shown(kPullUp)) << "frame " << i;
    }
    EXPECT_TRUE(engine.log().contains("Water"));
    EXPECT_FALSE(failed());
    EXPECT_FALSE(shown("Canvas/Results"));
    EXPECT_FLOAT_EQ(timeScale(), 1);

    cameraAt({lake().x, 20, lake().z});
    EXPECT_FALSE(shown(kPullUp));
    EXPECT_FALSE(sky->underWater);
    EXPECT_FALSE(failed());
}

struct CrashCase {
    const char* name;
    Mode mode;
    bool intoTheBed;  // else into the peak's dry ground
    const char* reason;
};

class CrashReasonTest : public UnderWaterRun, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashReasonTest, TheResultsSayWhereTheEagleCrashed) {
    const CrashCase& c = GetParam();
    play(c.mode);
    if (c.intoTheBed) {
        const float bed = terrain->heightAt(lake().x, lake().z);
        eagleAt({lake().x, bed - 0.5f, lake().z});
    } else {
        const Vec3 peak = terrain->peak();
        eagleAt({peak.x, peak.y - 20, peak.z});
    }
    for (int i = 0; i < 600 && !shown("Canvas/Results"); ++i)
        engine.frame();
    ASSERT_TRUE(failed());
    ASSERT_TRUE(shown("Canvas/Results"));
    engine.runFrames(2);  // the results' own start step words the reason
    EXPECT_TRUE(shown(kReason));
    EXPECT_EQ(text(kReason), c.reason);
    EXPECT_FALSE(shown(kPullUp)) << "the flight is over: no warning behind the results";
    EXPECT_FALSE(shown("Flight Hud/TargetMarker")) << "nor a target to guide to";
    EXPECT_FALSE(shown("Flight Hud/FlightPathMarker"));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReasonTest,
    ::testing::Values(CrashCase{"FlyingIntoTheLakeBed", Mode::Flying, true, "You dived too deep"},
                      CrashCase{"FlyingIntoDryGround", Mode::Flying, false, "You hit the ground"},
                      CrashCase{"FishingIntoTheLakeBed", Mode::Fishing, true, "You dived too deep"},
                      CrashCase{"FishingIntoDryGround", Mode::Fishing, false, "You hit the ground"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
