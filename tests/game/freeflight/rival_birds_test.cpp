// The rival birds on their own, in a small scene built here: a target and rivals carrying SmoothLookAT
// and BotSpeed, with an eagle model's clip player. Every frame is one physics step of 0.02 s, so a
// step count is a time.
#include "game/freeflight/BotSpeed.h"
#include "game/freeflight/SmoothLookAT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/animation.h"
#include "engine/core.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using game::BotSpeed;
using game::SmoothLookAT;

constexpr int kStepsPerSecond = 50;

class RivalBirdsTest : public ::testing::Test {
  protected:
    Engine engine{{.fixedFrameTime = 0.02, .seed = 11, .echoLog = false}};
    Entity* target = nullptr;

    void SetUp() override {
        installAnimation(engine);
        std::vector<ContentProblem> problems;
        ASSERT_TRUE(
            loadAnimationLibrary(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "content", problems));
        target = &engine.createEntity("Target");
    }

    struct Rival {
        Entity* bird = nullptr;
        BotSpeed* pace = nullptr;  // null for a bird that only turns
        SmoothLookAT* turn = nullptr;
        ClipAnimation* clips = nullptr;
    };
    // A rival at `at` facing +Z, aimed at the target; `moves` gives it a BotSpeed and an eagle model.
    Rival rival(const Vec3& at, bool eagleBot, bool moves = true, std::int32_t turnRate = 5) {
        Rival r;
        r.bird = &engine.createEntity("Rival");
        r.bird->transform().setPosition(at);
        r.turn = &r.bird->add<SmoothLookAT>();
        r.turn->targetObj = target;
        r.turn->EagleBot = eagleBot;
        r.turn->speed = turnRate;
        if (!moves)
            return r;
        r.pace = &r.bird->add<BotSpeed>();
        r.pace->Target = target;
        Entity& eagle = engine.createEntity("Eagle", r.bird);
        eagle.setActive(false);
        r.clips = &eagle.add<ClipAnimation>();
        r.clips->clips = {ClipAsset{BotSpeed::kWingBeatClip}, ClipAsset{BotSpeed::kGlideClip}};
        r.clips->clip = ClipAsset{BotSpeed::kGlideClip};
        eagle.setActive(true);
        r.pace->Eagle = &eagle;
        return r;
    }
    void steps(int count) { engine.runFrames(count); }
};

TEST_F(RivalBirdsTest, ARivalAtItsTargetHasNoSpeedAndStaysUntilTheTargetMoves) {
    target->transform().setPosition({5, 40, 5});
    Rival r = rival({5, 40, 5}, false);
    const Quat facing = r.bird->transform().rotation();
    steps(100);
    EXPECT_EQ(r.pace->speed, 0);
    EXPECT_EQ(r.pace->Dist, 0);
    EXPECT_EQ(r.bird->transform().position(), Vec3(5, 40, 5));
    EXPECT_EQ(r.bird->transform().rotation(), facing) << "no way to look: the facing stays";

    // Straight ahead: each step covers dt / pace of the distance (the first pace is 2 s).
    target->transform().setPosition({5, 40, 105});
    steps(1);
    EXPECT_FLOAT_EQ(r.pace->Dist, 100);
    EXPECT_FLOAT_EQ(r.pace->speed, 50);
    EXPECT_NEAR(r.bird->transform().position().z, 5 + 100 * 0.02f / 2, 1e-4);
}

TEST_F(RivalBirdsTest, TheFirstChangeOfPaceComesAfterFourSecondsAndStartsTheWingBeats) {
    target->transform().setPosition({0, 0, 500});
    Rival r = rival({0, 0, 0}, true);
    steps(4 * kStepsPerSecond - 1);
    EXPECT_FALSE(r.pace->randAnim);
    EXPECT_TRUE(r.clips->IsPlaying(BotSpeed::kGlideClip));
    EXPECT_FLOAT_EQ(r.pace->pace(), 2);
    steps(2);  // (float seconds may reach 4 one step late)
    EXPECT_TRUE(r.pace->randAnim);
    EXPECT_TRUE(r.clips->IsPlaying(BotSpeed::kWingBeatClip));
    EXPECT_EQ(r.clips->speed(BotSpeed::kWingBeatClip), 2) << "the clip takes the pace before the draw";
    steps(20);
    EXPECT_FALSE(r.clips->IsPlaying(BotSpeed::kGlideClip)) << "cross-faded to the wing beats alone";
}

// Over many changes: each interval is the whole number of seconds drawn at the change before (1 to
// 4, never 5), each pace lies in [2, 2.5], and each clip plays at the pace that just ended.
TEST_F(RivalBirdsTest, PaceChangesComeEveryWholeOneToFourSecondsAtPacesOfTwoToTwoAndAHalf) {
    target->transform().setPosition({0, 0, 100000});
    Rival r = rival({0, 0, 0}, false);
    std::set<int> intervals;
    float lowest = 3, highest = 0;
    bool wingBeats = false;
    int changes = 0, sinceChange = 0;
    float interval = r.pace->randTime, pace = r.pace->pace();
    while (changes < 400) {
        steps(1);
        ++sinceChange;
        if (r.pace->randAnim == wingBeats)
            continue;
        ++changes;
        wingBeats = r.pace->randAnim;
        SCOPED_TRACE("change " + std::to_string(changes));
        ASSERT_GE(sinceChange, interval * kStepsPerSecond);
        ASSERT_LE(sinceChange, interval * kStepsPerSecond + 1);
        const char* clip = wingBeats ? BotSpeed::kWingBeatClip : BotSpeed::kGlideClip;
        ASSERT_EQ(r.clips->speed(clip), pace);
        interval = r.pace->randTime;
        pace = r.pace->pace();
        ASSERT_EQ(interval, static_cast<float>(static_cast<int>(interval)));
        intervals.insert(static_cast<int>(interval));
        lowest = std::min(lowest, pace);
        highest = std::max(highest, pace);
        sinceChange = 0;
    }
    EXPECT_EQ(intervals, (std::set<int>{1, 2, 3, 4}));
    EXPECT_GE(lowest, 2);
    EXPECT_LT(lowest, 2.05f);
    EXPECT_LE(highest, 2.5f);
    EXPECT_GT(highest, 2.45f);
}

struct SnapCase {
    std::int32_t turnRate;
    bool snaps;
};

void PrintTo(const SnapCase& c, std::ostream* out) {
    *out << "rate " << c.turnRate;
}

class TurnSnapTest : public RivalBirdsTest, public ::testing::WithParamInterface<SnapCase> {};

// The turn takes the share dt × speed of what is left, and all of it from a share of 1 on.
TEST_P(TurnSnapTest, TheTurnSnapsWhenSpeedTimesTheStepReachesOne) {
    target->transform().setPosition({100, 20, 0});
    Rival r = rival({0, 0, 0}, false, false, GetParam().turnRate);
    const Quat wanted = lookRotation({100, 20, 0});
    const float before = angleDegrees(r.bird->transform().rotation(), wanted);
    steps(1);
    const float left = angleDegrees(r.bird->transform().rotation(), wanted);
    if (GetParam().snaps) {
        EXPECT_EQ(r.bird->transform().rotation(), wanted);
    } else {
        EXPECT_NEAR(left, before * (1 - GetParam().turnRate * 0.02f), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TurnSnapTest,
                         ::testing::Values(SnapCase{5, false}, SnapCase{49, false}, SnapCase{50, true},
                                           SnapCase{400, true}),
                         [](const auto& info) { return "Rate" + std::to_string(info.param.turnRate); });

TEST_F(RivalBirdsTest, WithoutEagleBotNoRandomNumberIsDrawnAndTheTurnHasNoOffset) {
    engine.random().reseed(99);
    Random untouched(99);
    target->transform().setPosition({-30, 10, 80});
    Rival r = rival({0, 0, 0}, false, false, 50);
    for (int step = 0; step < 5 * kStepsPerSecond; ++step) {
        target->transform().setPosition(target->transform().position() + Vec3(0.5f, 0, 0));
        steps(1);
        ASSERT_LT(angleDegrees(r.bird->transform().rotation(), lookRotation(target->transform().position())),
                  1e-3f);
    }
    EXPECT_EQ(r.turn->offsetPitch(), 0);
    EXPECT_EQ(r.turn->offsetYaw(), 0);
    EXPECT_EQ(engine.random().nextBits(), untouched.nextBits());
}

// A rival's wanted turn is the look at the target turned by its offset in the look's own frame; the
// offset is drawn anew each second (50 steps, or 51 when the summed step times fall just short of 1).
TEST_F(RivalBirdsTest, ARivalLooksAtItsTargetTurnedByAnOffsetDrawnEverySecond) {
    target->transform().setPosition({40, 30, 200});
    Rival r = rival({0, 0, 0}, true, false, 50);
    int redraws = 0, lastRedraw = 0;
    Vec2 offset;
    for (int step = 1; step <= 10 * kStepsPerSecond; ++step) {
        steps(1);
        if (step == 1)  // the first draw, before the first step
            offset = Vec2{r.turn->offsetPitch(), r.turn->offsetYaw()};
        const Quat wanted = lookRotation(Vec3(40, 30, 200) - r.bird->transform().position()) *
                            quatFromEuler({r.turn->offsetPitch(), r.turn->offsetYaw(), 0});
        ASSERT_LT(angleDegrees(r.bird->transform().rotation(), wanted), 1e-3f) << "step " << step;
        const Vec2 now{r.turn->offsetPitch(), r.turn->offsetYaw()};
        if (now != offset) {
            const int seconds = (step - lastRedraw + kStepsPerSecond / 2) / kStepsPerSecond;
            EXPECT_GE(step - lastRedraw, seconds * kStepsPerSecond) << "redrawn at step " << step;
            EXPECT_LE(step - lastRedraw, seconds * (kStepsPerSecond + 1)) << "redrawn at step " << step;
            ++redraws;
            lastRedraw = step;
        }
        offset = now;
    }
    EXPECT_GE(redraws, 8) << "two draws in a row may repeat, not most of them";
}

TEST_F(RivalBirdsTest, TheOffsetsStayInsideTheirRangesOverManyDraws) {
    target->transform().setPosition({0, 0, 100});
    std::vector<Rival> rivals;
    rivals.reserve(400);
    for (int i = 0; i < 400; ++i)
        rivals.push_back(rival({0, 0, 0}, true, false));
    steps(1);
    // The first draw: pitch -20 to 4, yaw -20 to 9, whole degrees.
    std::set<float> pitches, yaws;
    for (const Rival& r : rivals) {
        pitches.insert(r.turn->offsetPitch());
        yaws.insert(r.turn->offsetYaw());
    }
    EXPECT_EQ(pitches.size(), 25u);
    EXPECT_EQ(*pitches.begin(), -20);
    EXPECT_EQ(*pitches.rbegin(), 4);
    EXPECT_EQ(yaws.size(), 30u);
    EXPECT_EQ(*yaws.begin(), -20);
    EXPECT_EQ(*yaws.rbegin(), 9);

    // The later draws, once a second: pitch -20 to 14.
    for (std::size_t i = 1; i < rivals.size(); ++i)
        rivals[i].bird->setActive(false);
    pitches.clear();
    yaws.clear();
    for (int second = 0; second < 600; ++second) {
        steps(kStepsPerSecond);
        pitches.insert(rivals[0].turn->offsetPitch());
        yaws.insert(rivals[0].turn->offsetYaw());
    }
    EXPECT_EQ(pitches.size(), 35u);
    EXPECT_EQ(*pitches.begin(), -20);
    EXPECT_EQ(*pitches.rbegin(), 14);
    EXPECT_EQ(yaws.size(), 30u);
    EXPECT_EQ(*yaws.begin(), -20);
    EXPECT_EQ(*yaws.rbegin(), 9);
}

// Where a rival is after 20 s of chasing a target that runs a square, in a run of the given seed.
Vec3 rivalAfterAChase(std::uint64_t seed) {
    Engine engine{{.fixedFrameTime = 0.02, .seed = seed, .echoLog = false}};
    Entity& target = engine.createEntity("Target");
    Entity& bird = engine.createEntity("Rival");
    SmoothLookAT& turn = bird.add<SmoothLookAT>();
    turn.targetObj = &target;
    turn.EagleBot = true;
    bird.add<BotSpeed>().Target = &target;
    for (int step = 0; step < 20 * kStepsPerSecond; ++step) {
        const float t = step * 0.02f;
        target.transform().setPosition({60 * std::sin(t / 3), 50, 60 * std::cos(t / 3)});
        engine.frame();
    }
    return bird.transform().position();
}

TEST(RivalBirdsSeed, ARunOfTheSameSeedFliesTheSameAndAnotherSeedOtherwise) {
    const Vec3 first = rivalAfterAChase(21);
    EXPECT_EQ(rivalAfterAChase(21), first);
    EXPECT_GT(distance(rivalAfterAChase(22), first), 1.f);
}

}  // namespace
}  // namespace eyrie::testing
