// A tap of an arrow key, through the keyboard's SDL events, the input layer's ramp and the camera's
// per-frame turn: how far it turns while held and after the release, at the frame times of a 60 Hz
// and a 144 Hz screen. A tap must turn a little, the same amount at either rate and every time, and
// drift on after the release by no more than it turned while held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "app/engine_modules.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/window/device_input.h"
#include "game/flying/CameraRotation.h"
#include "tests/engine/window/sdl_events.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::CameraRotation;

// The eagle rig's turn per frame at full deflection (content: Prefab/EagleRig).
constexpr float kDegreesPerFrame = 1.5f;
constexpr double kReferenceHz = 60;

struct Turn {
    float held = 0;   // degrees turned while the key was down
    float after = 0;  // degrees turned from the release until the view stopped
    float total() const { return held + after; }
};

class TapRun {
  public:
    explicit TapRun(double hz) : engine_({.fixedFrameTime = 1.0 / hz, .echoLog = false}), hz_(hz) {
        app::prepareEngine(engine_, AudioOutput::Silent);
        installPlatform(engine_, {.applicationIdentifier = "com.eyrie.game"});
        Entity& camera = engine_.createEntity("Main Camera");
        camera.setTag("MainCamera");
        steering_ = &camera.add<CameraRotation>();
        steering_->speedH = kDegreesPerFrame;
        steering_->speedV = kDegreesPerFrame;
        engine_.runFrames(3);  // started, nothing held
    }

    // Right arrow down between two frames, up again after the frames that cover `seconds`, then
    // frames until the yaw stops changing.
    Turn tap(double seconds, SDL_Scancode code = SDL_SCANCODE_RIGHT, SDL_Keycode key = SDLK_RIGHT) {
        const float start = steering_->yaw;
        devices_.handle(keyEvent(key, code, true), kWindow, kWindow);
        const int heldFrames = std::max(1, static_cast<int>(std::lround(seconds * hz_)));
        engine_.runFrames(heldFrames);
        const float released = steering_->yaw;
        devices_.handle(keyEvent(key, code, false), kWindow, kWindow);
        float last = released;
        for (int frame = 0; frame < static_cast<int>(hz_); ++frame) {
            engine_.frame();
            if (steering_->yaw == last && frame > 0)
                break;
            last = steering_->yaw;
        }
        return {.held = std::abs(released - start), .after = std::abs(steering_->yaw - released)};
    }

  private:
    static constexpr PixelSize kWindow{1280, 720};
    Engine engine_;
    double hz_;
    DeviceInput devices_{engine_.input()};
    CameraRotation* steering_ = nullptr;
};

struct TapCase {
    const char* name;
    double seconds;
};

class TapTurn : public ::testing::TestWithParam<TapCase> {};

// Two taps of the same length in a run of its own (one engine lives at a time).
std::pair<Turn, Turn> twoTaps(double hz, double seconds) {
    TapRun run(hz);
    const Turn first = run.tap(seconds);
    return {first, run.tap(seconds)};
}

TEST_P(TapTurn, IsSmallTheSameAtSixtyAndOneFortyFourHertzAndRepeatable) {
    const double seconds = GetParam().seconds;
    const auto [atSixty, againAtSixty] = twoTaps(60, seconds);
    const auto [atFast, againAtFast] = twoTaps(144, seconds);
    // Never more than a hold at full deflection turns in the same time at the reference rate.
    const auto fullHold = static_cast<float>(kDegreesPerFrame * kReferenceHz * seconds);
    for (const Turn& turn : {atSixty, atFast}) {
        EXPECT_GT(turn.total(), 0.1f);
        EXPECT_LT(turn.total(), fullHold);
        EXPECT_LE(turn.after, turn.held) << "the view drifted on further than the tap turned it";
    }
    EXPECT_NEAR(atFast.total(), atSixty.total(), 0.1f * atSixty.total())
        << "60 Hz turned " << atSixty.held << " + " << atSixty.after << ", 144 Hz " << atFast.held << " + "
        << atFast.after;
    // A second tap of the same length turns the same again.
    EXPECT_NEAR(againAtSixty.total(), atSixty.total(), 1e-3f);
    EXPECT_NEAR(againAtFast.total(), atFast.total(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TapTurn,
                         ::testing::Values(TapCase{"tenthOfASecond", 0.1}, TapCase{"fifthOfASecond", 0.2},
                                           TapCase{"halfASecond", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
