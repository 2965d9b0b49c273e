/*
 * Checks the clock, the physics step, routines, delayed calls and the random generator against
 * exact frame counts. Both fixtures fix the frame time, 0.02 s for physics and 0.1 s for routines,
 * so each wait or step falls on a frame that can be worked out by hand. Routines are started
 * between frames, run to their first wait at once and write to a list when they resume. Tests
 * compare that list after a set number of frames.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace eyrie::testing {
namespace {

// Counts physics steps and frames; runs a routine given by the test.
class Ticker : public Component {
  public:
    int frames = 0;
    int steps = 0;
    void onFrame() override { ++frames; }
    void onPhysicsStep() override {
        ++steps;
        // Inside a step the clock reports the fixed step length, whatever the frame time or time
        // scale.
        EXPECT_DOUBLE_EQ(engine().clock().deltaTime(), Clock::kPhysicsStep);
    }
};

class TimeTest : public ::testing::Test {
  protected:
    // The order of these members matters: the engine makes the host and the host makes the ticker.
    Engine engine{{.fixedFrameTime = 0.02, .echoLog = false}};
    Entity& host = engine.createEntity("host");
    Ticker& ticker = host.add<Ticker>();
};

TEST_F(TimeTest, PhysicsStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // Steps are frames times 0.02 s times scale, divided by the 0.02 s step: 25 frames at 0.2 give
    // 0.1 s, so 5 steps. Each case adds up to whole steps, so no remainder is carried into the
    // next.
    for (const Case& c : {Case{1.0f, 10, 10}, Case{0.2f, 25, 5}, Case{0.0f, 50, 0}, Case{2.0f, 10, 20}}) {
        engine.clock().setTimeScale(c.scale);
        ticker.steps = 0;
        engine.runFrames(c.frames);
        EXPECT_EQ(ticker.steps, c.steps) << "scale " << c.scale;
    }
}

TEST_F(TimeTest, TimeScaleFifthGivesOneStepEveryFiveFrames) {
    engine.clock().setTimeScale(0.2f);
    engine.frame();  // the first frame also starts the ticker
    ticker.steps = 0;
    std::vector<int> stepsAfterFrame;
    for (int i = 0; i < 10; ++i) {
        engine.frame();
        stepsAfterFrame.push_back(ticker.steps);
    }
    // A frame adds 0.004 s of scaled time. With the frame run before the loop, the fourth entry is
    // frame 5, which completes the first step, and the ninth is frame 10, which completes the
    // second.
    EXPECT_EQ(stepsAfterFrame, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 2, 2}));
}

TEST_F(TimeTest, ClockClampsAStallAndClampsTheScale) {
    engine.frame(3.0);
    EXPECT_DOUBLE_EQ(engine.clock().unscaledDeltaTime(), Clock::kMaxFrameDelta);
    // The cap applies to the delta alone; real time still moves on by the full three seconds.
    EXPECT_DOUBLE_EQ(engine.clock().realTime(), 3.0);
    engine.clock().setTimeScale(-1);
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
}

// A component whose routine records at which frame each wait ended.
class Waiter : public Component {
  public:
    std::vector<std::uint64_t> resumedAt;
    bool flag = false;
    Routine scaled(double s) {
        co_await wait(s);
        resumedAt.push_back(engine().clock().frameCount());
    }
    Routine real(double s) {
        co_await waitReal(s);
        resumedAt.push_back(engine().clock().frameCount());
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            resumedAt.push_back(engine().clock().frameCount());
        }
    }
    Routine waitFlag() {
        // Captures this, so the routine depends on the waiter staying alive until the wait ends.
        co_await until([this] { return flag; });
        resumedAt.push_back(engine().clock().frameCount());
    }
    // This and outer write fixed marks instead of frame numbers, to show the order in which the
    // two run.
    Routine inner() {
        co_await nextFrame();
        resumedAt.push_back(100);
    }
    Routine outer() {
        co_await inner();
        resumedAt.push_back(200);
        co_await nextFrame();
        resumedAt.push_back(300);
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    Engine engine{{.fixedFrameTime = 0.1, .echoLog = false}};
    Entity& host = engine.createEntity("host");
    Waiter& waiter = host.add<Waiter>();
};

TEST_F(RoutineTest, WaitsResumeOnTheRightFrame) {
    // Started at frame 0 (before any frame); each frame is 0.1 s.
    struct Case {
        const char* name;
        std::function<Routine(Waiter&)> start;
        std::vector<std::uint64_t> expected;
    };
    // At 0.1 s a frame, 0.3 s ends on the third. A wait of zero still gives up the current turn
    // and resumes one frame later.
    const std::vector<Case> cases{
        {"wait 0.3", [](Waiter& w) { return w.scaled(0.3); }, {3}},
        {"wait 0 resumes next frame", [](Waiter& w) { return w.scaled(0); }, {1}},
        {"real 0.2", [](Waiter& w) { return w.real(0.2); }, {2}},
        {"three next frames", [](Waiter& w) { return w.frames(3); }, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Engine* e = Engine::currentOrNull();
        ASSERT_NE(e, nullptr);
        waiter.resumedAt.clear();
        // The frame count runs on from case to case, so results are taken relative to it: the
        // second case starts at 5 and resumes at 6, giving 1.
        const auto base = engine.clock().frameCount();
        waiter.startRoutine(c.start(waiter));
        // Longer than the longest case, which needs three, so no routine is left to write into the
        // next case's list.
        engine.runFrames(5);
        std::vector<std::uint64_t> relative;
        for (auto f : waiter.resumedAt)
            relative.push_back(f - base);
        EXPECT_EQ(relative, c.expected) << c.name;
    }
}

TEST_F(RoutineTest, AtTimeScaleZeroScaledWaitsStandStillWhileRealAndFrameWaitsRun) {
    engine.clock().setTimeScale(0);
    waiter.startRoutine(waiter.scaled(0.1));
    waiter.startRoutine(waiter.real(0.3));
    waiter.startRoutine(waiter.frames(1));
    engine.runFrames(10);
    // The frame wait ends at 1 and the real wait at 3, though the real one was started first. The
    // scaled wait is missing even after ten frames.
    EXPECT_EQ(waiter.resumedAt, (std::vector<std::uint64_t>{1, 3}));
    engine.clock().setTimeScale(1);
    engine.runFrames(2);
    EXPECT_EQ(waiter.resumedAt.size(), 3u);
}

TEST_F(RoutineTest, UntilIsCheckedOncePerFrameFromTheNextFrame) {
    // Already true before the start, yet the routine waits for the next frame instead of passing
    // straight through.
    waiter.flag = true;
    waiter.startRoutine(waiter.waitFlag());
    EXPECT_TRUE(waiter.resumedAt.empty());
    engine.frame();
    EXPECT_EQ(waiter.resumedAt, (std::vector<std::uint64_t>{1}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsCaller) {
    waiter.startRoutine(waiter.outer());
    engine.frame();
    // The caller goes on in the same frame in which the inner routine ends; 300 has to wait for a
    // frame of its own.
    EXPECT_EQ(waiter.resumedAt, (std::vector<std::uint64_t>{100, 200}));
    engine.frame();
    EXPECT_EQ(waiter.resumedAt, (std::vector<std::uint64_t>{100, 200, 300}));
}

TEST_F(RoutineTest, RoutineEndsWithDeactivationAndDoesNotComeBack) {
    waiter.startRoutine(waiter.frames(10));
    engine.runFrames(2);
    host.setActive(false);
    engine.runFrames(3);
    host.setActive(true);
    engine.runFrames(3);
    // The two entries from before the deactivation. Had the routine been paused and not ended,
    // three more would have followed.
    EXPECT_EQ(waiter.resumedAt.size(), 2u);
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineEndsWithDestruction) {
    waiter.startRoutine(waiter.frames(10));
    engine.frame();
    engine.destroy(host);
    engine.runFrames(3);
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineKeepsRunningWhenOnlyItsComponentIsDisabled) {
    waiter.startRoutine(waiter.frames(3));
    // Disabling the component leaves the entity active, and the routine depends on the entity.
    waiter.setEnabled(false);
    engine.runFrames(3);
    EXPECT_EQ(waiter.resumedAt.size(), 3u);
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedEntityLogsAndDoesNothing) {
    host.setActive(false);
    // An id of 0 means the routine was refused.
    EXPECT_EQ(waiter.startRoutine(waiter.frames(1)), 0u);
    // Made active again so that the second refusal can come only from the destruction.
    host.setActive(true);
    engine.destroy(host);
    EXPECT_EQ(waiter.startRoutine(waiter.frames(1)), 0u) << "destroyed, though still in memory this frame";
    EXPECT_EQ(engine.log().count("the routine does not run"), 2);
}

TEST_F(RoutineTest, DelayedCallsCountScaledTimeAndDieWithTheirComponent) {
    int calls = 0;
    waiter.invoke([&] { ++calls; }, 0.25);
    // Two frames reach 0.2 s, short of 0.25; the third reaches 0.3 and makes the call.
    engine.runFrames(2);
    EXPECT_EQ(calls, 0);
    engine.frame();
    EXPECT_EQ(calls, 1);
    waiter.invoke([&] { ++calls; }, 0.1);
    // The new call is due after one frame, so the three frames below would have made it if it had
    // outlived the component.
    engine.destroy(host);
    engine.runFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesRespectTheirBounds) {
    Random a(42), b(42);
    bool sawLow = false, sawHighMinusOne = false;
    // With four possible values, 2000 draws are ample to meet both 3 and 6, and the fixed seed
    // makes each run the same.
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(3, 7);
        EXPECT_EQ(x, b.range(3, 7));
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7);
        sawLow |= x == 3;
        sawHighMinusOne |= x == 6;
        const float f = a.range(-1.0f, 1.0f);
        // The result is not needed, but b must draw as often as a or the two sequences drift
        // apart.
        b.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHighMinusOne);
    // An empty range gives its lower bound, although the upper bound is otherwise left out for
    // integers.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace eyrie::testing
