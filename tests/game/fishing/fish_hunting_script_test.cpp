// Catching fish on the small fishing scene: each fish touched is removed and scores on the manager
// with a "Fish" pop-up, several in one physics step each count, nothing else is caught, a catch
// after completion still counts, and without a manager the fish is left where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/fishing/fishing_run.h"

namespace eyrie::testing {
namespace {

using Words = std::vector<std::string>;

class FishHuntingScriptTest : public FishingRun {};

TEST_F(FishHuntingScriptTest, EachFishScoresTenAndCountsOneAndTheLastCompletesTheLevel) {
    load(2);
    engine.frame();
    const Ref<Entity> first(&fish(2, 0));
    flyTo(first->transform().position());
    EXPECT_FALSE(first) << "the fish is removed";
    EXPECT_EQ(manager->scorePoints, 10);
    EXPECT_EQ(manager->fishCount, 1);
    EXPECT_EQ(text("Canvas/Score"), "10");
    EXPECT_EQ(text("Canvas/Fish Count"), "1");
    EXPECT_EQ(popups(), Words{"Fish"});

    // The two others side by side, touched in the same physics step.
    const Vec3 spot = fish(2, 1).transform().position();
    fish(2, 2).transform().setPosition(spot + Vec3(1.5f, 0, 0));
    eagle().transform().setPosition(spot + Vec3(0.75f, 0, 0));
    for (int i = 0; i < 5 && manager->fishCount == 1; ++i)
        engine.frame();
    EXPECT_EQ(manager->fishCount, 3) << "both in one step";
    EXPECT_EQ(manager->scorePoints, 30);
    EXPECT_EQ(text("Canvas/Score"), "30");
    EXPECT_EQ(text("Canvas/Fish Count"), "3");
    EXPECT_EQ(popups(), (Words{"Fish", "Fish", "Fish"}));
    engine.frame();
    EXPECT_TRUE(manager->levelcomplete);
}

TEST_F(FishHuntingScriptTest, OnlyFishAreCaught) {
    load(2);
    engine.frame();
    for (const char* tag : {"Untagged", "Checkpoint", "Nest", "fish"}) {
        const Ref<Entity> other(&ball(std::string("Not a fish: ") + tag, tag, {0, 50, 100}));
        flyTo({0, 50, 100});
        EXPECT_TRUE(other) << tag;
        engine.destroy(*other);
        flyTo({0, 500, 100});
    }
    EXPECT_EQ(manager->scorePoints, 0);
    EXPECT_EQ(manager->fishCount, 0);
    EXPECT_TRUE(popups().empty());
}

// The catch does not look at the level's state: a fish during the completion delay still counts,
// and the completion is not started again.
TEST_F(FishHuntingScriptTest, AFishCaughtAfterCompletionStillCounts) {
    fishPerLevel[0] = 0;
    load(1);
    engine.frame();
    ASSERT_TRUE(manager->levelcomplete);
    const std::size_t routines = engine.liveRoutineCount();
    ball("Stray Fish", "Fish", {0, 50, 100});
    flyTo({0, 50, 100});
    EXPECT_EQ(manager->fishCount, 1);
    EXPECT_EQ(manager->scorePoints, 10);
    EXPECT_EQ(engine.liveRoutineCount(), routines);
}

TEST_F(FishHuntingScriptTest, WithoutAManagerTheFishIsLeftAloneAndTheLogSaysSo) {
    withManager = false;
    load(1);
    engine.frame();
    const Ref<Entity> stray(&ball("Stray Fish", "Fish", {0, 50, 100}));
    flyTo({0, 50, 100});
    EXPECT_TRUE(stray);
    EXPECT_EQ(engine.log().count("FishHuntingScript: no FishHuntingLevelManager in this scene"), 1);
    EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace eyrie::testing
