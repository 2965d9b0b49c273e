// The fish-hunting level manager on a small fishing scene: the opening step and its stored level, the
// completion once every fish is caught (on real time, once), the failure, the pause menu, and where
// restart, next and menu lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/fishing/fishing_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::FishHuntingLevelManager;
using game::ProgressKeys;

class FishHuntingLevelManagerTest : public FishingRun {
  protected:
    void press(const char* button) { manager->type()->method(button)->call(*manager, Value()); }
    std::string gameOver() { return store().getText(ProgressKeys::GameOver); }
    // Frames until this scene's manager is gone (the scene was replaced); the new scene's name then.
    std::string frameUntilReplaced() {
        const Ref<FishHuntingLevelManager> before(manager);
        for (int i = 0; i < 30 && before; ++i)
            engine.frame();
        manager = FishHuntingLevelManager::instance->get();
        return before ? "<not replaced>" : engine.activeSceneName();
    }
};

TEST_F(FishHuntingLevelManagerTest, TheOpeningStepStartsTimeShowsTheLevelAndPlacesTheEagle) {
    engine.clock().setTimeScale(0);  // as the previous level's next button leaves it
    load(4);
    at("Canvas/Pause Panel").setActive(true);
    engine.frame();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_EQ(manager->levelPrefs, 4);
    EXPECT_TRUE(shown(levelPath(4)));
    EXPECT_FALSE(shown(levelPath(3)));
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_EQ(eagle().transform().position(), startPoint(4));
    EXPECT_NEAR(eagle().transform().euler().y, 40, 1e-3);
    engine.runFrames(30);
    EXPECT_FALSE(manager->levelcomplete) << "three fish to catch";
}

struct StoredLevelCase {
    int stored;
    int played;
    bool logged;
};
void PrintTo(const StoredLevelCase& c, std::ostream* out) {
    *out << "stored " << c.stored;
}

class StoredFishingLevel : public FishHuntingLevelManagerTest,
                           public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredFishingLevel, PlaysTheNearestLevelThatExistsAndSaysSoOnce) {
    const StoredLevelCase& c = GetParam();
    load(c.stored);
    engine.runFrames(3);
    EXPECT_EQ(manager->levelPrefs, c.played);
    EXPECT_TRUE(shown(levelPath(c.played)));
    EXPECT_EQ(eagle().transform().position(), startPoint(c.played));
    EXPECT_EQ(engine.log().count("FishHuntingLevelManager: stored Level"), c.logged ? 1 : 0);
    EXPECT_EQ(store().getInt(ProgressKeys::Level), c.stored) << "the store is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredFishingLevel,
                         ::testing::Values(StoredLevelCase{1, 1, false}, StoredLevelCase{10, 10, false},
                                           StoredLevelCase{0, 1, true}, StoredLevelCase{-2, 1, true},
                                           StoredLevelCase{11, 10, true}, StoredLevelCase{20, 10, true}));

TEST_F(FishHuntingLevelManagerTest, ASceneWithNoLevelsPlaysNothingAndSaysSo) {
    fishPerLevel.clear();
    load(3);
    engine.runFrames(10);
    EXPECT_EQ(engine.log().count("FishHuntingLevelManager: the scene has no levels"), 1);
    EXPECT_FALSE(manager->levelcomplete);
    EXPECT_EQ(gameOver(), "");
    std::vector<std::string> problems;
    manager->type()->check(*manager, problems);
    EXPECT_EQ(problems,
              std::vector<std::string>{"FishHuntingLevelManager needs at least one level in levels"});
}

// A level without fish is complete from its first frame; the dialog and the results follow after
// 2 s of real time, which also run out while the game is frozen. The earning is 500 whatever the
// score, and pause does nothing meanwhile.
TEST_F(FishHuntingLevelManagerTest, AnEmptyFishListCompletesOnTheFirstFrameAndEndsTwoRealSecondsLater) {
    fishPerLevel[0] = 0;
    load(1);
    const std::size_t routines = engine.liveRoutineCount();
    engine.frame();
    EXPECT_TRUE(manager->levelcomplete);
    EXPECT_FLOAT_EQ(timeScale(), 1) << "the game runs on during the delay";
    manager->scorePoints = 730;

    manager->PauseButton();
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_FLOAT_EQ(timeScale(), 1);

    engine.clock().setTimeScale(0);
    engine.runSeconds(1.9);
    EXPECT_EQ(engine.liveRoutineCount(), routines + 1) << "one completion sequence";
    EXPECT_EQ(gameOver(), "");
    EXPECT_FALSE(shown("Canvas/Level Complete"));
    EXPECT_FALSE(shown("Canvas/Results"));
    engine.clock().setTimeScale(1);
    engine.runSeconds(0.2);
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), 500);
    EXPECT_TRUE(shown("Canvas/Level Complete"));
    EXPECT_TRUE(shown("Canvas/Results"));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(gameOver(), "LevelComplete");
    EXPECT_EQ(engine.liveRoutineCount(), routines);
    engine.runSeconds(3);
    EXPECT_EQ(engine.liveRoutineCount(), routines)
        << "the condition still holds, the sequence does not rerun";
}

TEST_F(FishHuntingLevelManagerTest, AFailureEndsTheLevelAFrameLaterAndLeavesPauseWorking) {
    load(2);
    engine.frame();
    store().setInt(ProgressKeys::Earning, 999);
    press("LevelFailed");
    EXPECT_EQ(gameOver(), "");
    EXPECT_FALSE(shown("Canvas/Level Failed"));
    engine.frame();
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), 0);
    EXPECT_TRUE(shown("Canvas/Level Failed"));
    EXPECT_TRUE(shown("Canvas/Results"));
    EXPECT_FALSE(shown("Canvas/Level Complete"));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(gameOver(), "LevelFailed");
    EXPECT_FALSE(manager->levelcomplete);
    press("PauseButton");
    EXPECT_TRUE(shown("Canvas/Pause Panel"));
    EXPECT_FLOAT_EQ(timeScale(), 0);
}

TEST_F(FishHuntingLevelManagerTest, PauseFreezesBehindItsPanelAndResumeUndoesBoth) {
    load(2);
    engine.frame();
    press("PauseButton");
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(shown("Canvas/Pause Panel"));
    press("ResumeButton");
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
}

// Restart replays the same level of the fishing scene (not a flying course), with the eagle put back
// at its start before the scene is replaced; the loading text is the bare number.
TEST_F(FishHuntingLevelManagerTest, RestartPlacesTheEagleAndReloadsTheFishingSceneOnTheSameLevel) {
    load(3);
    engine.frame();
    press("PauseButton");
    eagle().transform().setPosition({1, 2, 3});
    press("RestartBtn");
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_EQ(eagle().transform().position(), startPoint(3));
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(text("Canvas/Loading/Percentage"), "0");
    const Slider& bar = *at("Canvas/Loading/Bar").get<Slider>();
    for (int i = 0; i < 4 && bar.value() == 0; ++i)
        engine.frame();
    const float value = bar.value();
    EXPECT_GT(value, 0);
    EXPECT_EQ(text("Canvas/Loading/Percentage"), std::to_string(static_cast<int>(value)));
    EXPECT_EQ(frameUntilReplaced(), "FishingGameplay");
    EXPECT_EQ(store().getInt(ProgressKeys::Level), 3);
    engine.frame();
    EXPECT_EQ(manager->levelPrefs, 3);
}

TEST_F(FishHuntingLevelManagerTest, MenuStartsTimeAndLoadsTheMainMenu) {
    load(3);
    engine.frame();
    press("PauseButton");
    press("Menu");
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(text("Canvas/Loading/Percentage"), "0");
    EXPECT_EQ(frameUntilSceneChanges(), "MainMenu");
}

// Next books the following level of the fishing scene while there is one. After the content's last
// level (ten here) it goes back to the main menu with "Level" untouched, rather than store a level
// that does not exist; from 20 on it does nothing at all.
struct NextCase {
    int stored;
    int levelAfter;
    const char* scene;  // null: nothing happens
};
void PrintTo(const NextCase& c, std::ostream* out) {
    *out << "stored " << c.stored;
}

class FishingNext : public FishHuntingLevelManagerTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(FishingNext, BooksTheNextLevelOrGoesBackToTheMenuOrDoesNothing) {
    const NextCase& c = GetParam();
    load(c.stored);
    engine.frame();
    engine.clock().setTimeScale(0);  // as the completion leaves it
    press("Next");
    EXPECT_EQ(store().getInt(ProgressKeys::Level), c.levelAfter);
    EXPECT_EQ(shown("Canvas/Loading"), c.scene != nullptr);
    if (!c.scene) {
        EXPECT_EQ(frameUntilReplaced(), "<not replaced>");
        EXPECT_FLOAT_EQ(timeScale(), 0);
        return;
    }
    EXPECT_EQ(text("Canvas/Loading/Percentage"), "0");
    EXPECT_EQ(frameUntilReplaced(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Levels, FishingNext,
                         ::testing::Values(NextCase{4, 5, "FishingGameplay"},
                                           NextCase{9, 10, "FishingGameplay"}, NextCase{10, 10, "MainMenu"},
                                           NextCase{19, 19, "MainMenu"}, NextCase{20, 20, nullptr},
                                           NextCase{25, 25, nullptr}));

// Next leaves time frozen; the next level's opening step starts it again.
TEST_F(FishHuntingLevelManagerTest, TheLevelAfterNextStartsRunningAtTheNextStartPoint) {
    load(4);
    engine.frame();
    engine.clock().setTimeScale(0);
    manager->Next();
    EXPECT_FLOAT_EQ(timeScale(), 0);
    ASSERT_EQ(frameUntilReplaced(), "FishingGameplay");
    engine.frame();
    EXPECT_EQ(manager->levelPrefs, 5);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_EQ(eagle().transform().position(), startPoint(5));
}

}  // namespace
}  // namespace eyrie::testing
