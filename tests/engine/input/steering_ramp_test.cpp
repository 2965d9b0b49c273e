// Digital steering eases like a stick: the times a hold takes to reach full deflection, a release to
// come back to centre and a reversal to reach the other side, and what a tap leaves, each at the
// frame times of a 60 Hz and a 144 Hz screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

constexpr InputSource kKeys = InputSource::Keyboard;

struct FrameRate {
    const char* name;
    double hz;
};

// The ramp's timing, read unweighted by the frame time (the weighting has its own test below).
class SteeringRamp : public ::testing::TestWithParam<FrameRate> {
  protected:
    InputLayer input;
    SteeringRamp() { input.setAxisRamp({.referenceFrameSeconds = 0}); }
    double dt() const { return 1.0 / GetParam().hz; }

    void frame() { input.beginFrame(dt()); }
    float horizontal() const { return input.getAxis("Horizontal"); }

    // Seconds of frames until the axis reads `goal` (a failure past two seconds).
    double secondsUntil(float goal) {
        for (int frames = 1; frames <= static_cast<int>(2 * GetParam().hz); ++frames) {
            frame();
            if (std::abs(horizontal() - goal) < 1e-5f)
                return frames * dt();
        }
        ADD_FAILURE() << "the axis never reached " << goal << ", it reads " << horizontal();
        return 0;
    }
    void holdToFull() {
        input.feedAxisTarget("Horizontal", 1, kKeys);
        secondsUntil(1);
    }
};

TEST_P(SteeringRamp, AHoldReachesFullDeflectionInTheRiseTime) {
    input.feedAxisTarget("Horizontal", 1, kKeys);
    frame();
    EXPECT_NEAR(horizontal(), dt() / 0.2, 1e-4);  // the first frame is only a part of the way
    float last = horizontal();
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_GT(horizontal(), last);
        last = horizontal();
    }
    input.reset();
    input.feedAxisTarget("Horizontal", 1, kKeys);
    const double seconds = secondsUntil(1);
    EXPECT_GE(seconds, 0.2 - 1e-6);
    EXPECT_LE(seconds, 0.2 + dt());
}

TEST_P(SteeringRamp, AReleaseComesBackToCentreFasterThanTheRise) {
    holdToFull();
    input.feedAxisTarget("Horizontal", 0, kKeys);
    const double seconds = secondsUntil(0);
    EXPECT_GE(seconds, 0.08 - 1e-6);
    EXPECT_LE(seconds, 0.08 + dt());
}

TEST_P(SteeringRamp, AReversalPassesCentreAtTheReturnRateThenRises) {
    holdToFull();
    input.feedAxisTarget("Horizontal", -1, kKeys);
    const double seconds = secondsUntil(-1);
    EXPECT_GE(seconds, 0.28 - 1e-6);
    EXPECT_LE(seconds, 0.28 + dt());
}

TEST_P(SteeringRamp, ATapBetweenTwoFramesStillTurnsALittle) {
    input.feedAxisTarget("Horizontal", 1, kKeys);
    input.feedAxisTarget("Horizontal", 0, kKeys);
    frame();
    EXPECT_NEAR(horizontal(), dt() / 0.2, 1e-4);
    const double back = secondsUntil(0);
    EXPECT_LE(back, dt() + 1e-6);  // the small deflection returns within a frame or so
}

TEST_P(SteeringRamp, AShortTapTurnsLessThanAHoldOfTheSameLength) {
    // A key held for 0.1 s peaks at half deflection; the same 0.1 s of a stick at full turns twice as
    // far, and the tap's whole turn stays well under what a 0.1 s full hold would give.
    input.feedAxisTarget("Horizontal", 1, kKeys);
    double turned = 0;  // axis seconds: what a per-second turn rate would make of it
    const int heldFrames = static_cast<int>(std::lround(0.1 * GetParam().hz));
    for (int i = 0; i < heldFrames; ++i) {
        frame();
        turned += horizontal() * dt();
    }
    EXPECT_NEAR(horizontal(), heldFrames * dt() / 0.2, 1e-3);
    input.feedAxisTarget("Horizontal", 0, kKeys);
    for (int i = 0; i < static_cast<int>(GetParam().hz); ++i) {
        frame();
        turned += horizontal() * dt();
    }
    EXPECT_FLOAT_EQ(horizontal(), 0);
    EXPECT_GT(turned, 0.02);
    EXPECT_LT(turned, 0.05);
}

TEST_P(SteeringRamp, SticksAndScriptsAreNotEasedAndTheLargerShareWins) {
    input.feedAxisTarget("Horizontal", 1, kKeys);
    input.feedAxis("Horizontal", -0.5f, InputSource::Gamepad);
    frame();
    EXPECT_FLOAT_EQ(horizontal(), -0.5f);  // the keys have only begun to ease
    holdToFull();
    EXPECT_FLOAT_EQ(horizontal(), 1);
    input.feedAxis("Vertical", 0.75f, InputSource::Script);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.75f);
}

TEST_P(SteeringRamp, LettingGoOfTheSourceCentresAtOnce) {
    holdToFull();
    input.releaseAll(kKeys);
    frame();
    EXPECT_FLOAT_EQ(horizontal(), 0);
}

TEST_P(SteeringRamp, TheEasingCanBeRetunedAndZeroJumps) {
    input.setAxisRamp({.riseSeconds = 0, .returnSeconds = 0, .referenceFrameSeconds = 0});
    input.feedAxisTarget("Horizontal", -1, kKeys);
    frame();
    EXPECT_FLOAT_EQ(horizontal(), -1);
    input.setAxisRamp({.riseSeconds = 0.5f, .returnSeconds = 0.25f, .referenceFrameSeconds = 0});
    input.feedAxisTarget("Horizontal", 0, kKeys);
    const double seconds = secondsUntil(0);
    EXPECT_NEAR(seconds, 0.25, dt() + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SteeringRamp,
                         ::testing::Values(FrameRate{"At60Hz", 60}, FrameRate{"At144Hz", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game turns by the axis once per frame, so a frame shorter than the reference 1/60 s reads a
// key's share by its part of it, and a longer one reads it as it is; sticks and scripts never.
struct WeightCase {
    const char* name;
    double hz;
    float keys;  // what a held key reads
};

class FrameWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(FrameWeight, KeysReadByTheFramesPartOfTheReferenceFrame) {
    InputLayer input;
    const double dt = 1.0 / GetParam().hz;
    input.feedAxisTarget("Horizontal", -1, kKeys);
    input.feedAxis("Vertical", 0.5f, InputSource::Gamepad);
    for (int i = 0; i < static_cast<int>(GetParam().hz); ++i)
        input.beginFrame(dt);  // a second: the keys' share is full
    EXPECT_NEAR(input.getAxis("Horizontal"), -GetParam().keys, 1e-5f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.5f);
    // A stick beside the keys wins when the weighted keys read less.
    input.feedAxis("Horizontal", 0.6f, InputSource::Gamepad);
    input.beginFrame(dt);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), GetParam().keys > 0.6f ? -GetParam().keys : 0.6f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FrameWeight,
                         ::testing::Values(WeightCase{"At30Hz", 30, 1}, WeightCase{"At60Hz", 60, 1},
                                           WeightCase{"At144Hz", 144, 60.0f / 144},
                                           WeightCase{"At240Hz", 240, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie
