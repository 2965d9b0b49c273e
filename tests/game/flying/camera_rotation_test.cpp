// Steering: the camera's yaw and pitch follow the two input axes per frame, without limits, at any
// time scale, and angles written from outside take effect on the next frame.
#include <gtest/gtest.h>

#include <string>

#include "app/engine_modules.h"
#include "engine/core.h"
#include "engine/math.h"
#include "engine/platform.h"
#include "game/flying/CameraRotation.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::CameraRotation;

class SteeringTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    CameraRotation* steering = nullptr;

    void SetUp() override {
        app::prepareEngine(engine, AudioOutput::Silent);
        installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
        Entity& camera = engine.createEntity("Main Camera");
        camera.setTag("MainCamera");
        steering = &camera.add<CameraRotation>();
    }

    void axes(float horizontal, float vertical) {
        engine.input().feedAxis("Horizontal", horizontal);
        engine.input().feedAxis("Vertical", vertical);
    }
    Vec3 forward() const { return steering->transform().forward(); }
};

Vec3 forwardOf(float pitch, float yaw) {
    return quatFromEuler({pitch, yaw, 0}) * axis::forward;
}

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct AxisCase {
    const char* name;
    float horizontal, vertical;
    int frames;
    float speedH, speedV;
    float yaw, pitch;
    Vec3 looking;  // the camera's forward afterwards
};

class AnglesFollowTheAxes : public SteeringTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AnglesFollowTheAxes, PerFrameAndWithoutLimits) {
    const AxisCase& c = GetParam();
    steering->speedH = c.speedH;
    steering->speedV = c.speedV;
    engine.frame();  // started, with no input yet
    axes(c.horizontal, c.vertical);
    engine.runFrames(c.frames);
    EXPECT_FLOAT_EQ(steering->yaw, c.yaw);
    EXPECT_FLOAT_EQ(steering->pitch, c.pitch);
    expectNear(forward(), c.looking);
}

const float kHalf = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Camera, AnglesFollowTheAxes,
    ::testing::Values(AxisCase{"still", 0, 0, 30, 2, 2, 0, 0, {0, 0, 1}},
                      AxisCase{"right", 1, 0, 45, 2, 2, 90, 0, {1, 0, 0}},
                      AxisCase{"halfLeft", -0.5f, 0, 45, 2, 2, -45, 0, {-kHalf, 0, kHalf}},
                      AxisCase{"upLooksUp", 0, 1, 45, 2, 2, 0, -90, {0, 1, 0}},
                      AxisCase{"downPastTheVertical", 0, -1, 60, 2, 2, 0, 120, {0, -0.8660254f, -0.5f}},
                      AxisCase{"fullCircle", 1, 0, 200, 2, 2, 400, 0, forwardOf(0, 40)},
                      AxisCase{"ownSpeeds", 1, 1, 10, 4.5f, 3, 45, -30, forwardOf(-30, 45)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SteeringTest, TurnsWhileTimeIsFrozen) {
    engine.frame();
    engine.clock().setTimeScale(0);
    axes(1, -0.5f);
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(steering->yaw, 20);
    EXPECT_FLOAT_EQ(steering->pitch, 10);
}

// Placing the player writes 0 to both angles; the very next frame faces the world's forward.
TEST_F(SteeringTest, AnglesWrittenFromOutsideTakeEffectOnTheNextFrame) {
    engine.frame();
    axes(1, 1);
    engine.runFrames(20);
    axes(0, 0);
    steering->yaw = 0;
    steering->pitch = 0;
    engine.frame();
    expectNear(forward(), {0, 0, 1});
    expectNear(steering->transform().up(), {0, 1, 0});
}

// Its start switches the gyroscope on and takes a step of its own before the first frame's step.
TEST_F(SteeringTest, TheStartSwitchesOnTheGyroscopeAndTakesItsOwnStep) {
    axes(1, 0);
    EXPECT_FALSE(Platform::of(engine)->gyroEnabled());
    engine.frame();
    EXPECT_TRUE(Platform::of(engine)->gyroEnabled());
    EXPECT_FLOAT_EQ(steering->yaw, 4);
}

}  // namespace
}  // namespace eyrie::testing
