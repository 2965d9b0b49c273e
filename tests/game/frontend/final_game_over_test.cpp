// The results screen in the real "GamePlay" scene: the booking of the earning, the outcome's panels
// and texts, the unlock per mode and the rate-us offer, and where next, restart and menu lead.
#include <gtest/gtest.h>

#include "game/flying/LevelManagerScript.h"
#include "game/frontend/FinalGameOver.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::FinalGameOver;
using game::LevelManagerScript;
using game::ProgressKeys;

constexpr const char* kCard = "Canvas/Results/Card/";

// A test first writes the progress it needs to the store, then calls finish(), and afterwards
// reads back the store, the panels and the results object. The store is the only input the tests
// share with the screen apart from the manager's two counters.
class FinalGameOverTest : public GameplayRun {
  protected:
    // Null until finish() runs, and looked up anew by each call. The scene owns the object.
    FinalGameOver* results = nullptr;

    // No scene is started here: finish() does that, once the test has put its own values in the
    // store.
    void SetUp() override {
        GameplayRun::SetUp();
        // Only where the results screen leads matters here: a bare stand-in replaces the fishing
        // scene of the content (the build list keeps its one entry).
        engine.registerScene("FishingGameplay", [](Engine&, auto&, auto&) { return true; });
    }

    // A level of `mode` just ended with `outcome` and `earning`; the results screen starts.
    void finish(int mode, int level, std::string_view outcome, int earning) {
        // Mode and level have to be in the store before the scene starts, since they are set
        // nowhere else in this fixture.
        store().setInt(ProgressKeys::Mode, mode);
        store().setInt(ProgressKeys::Level, level);
        start("GamePlay");
        engine.frame();
        LevelManagerScript* manager = LevelManagerScript::instance->get();
        // These two numbers are what the score and counter texts are compared with later.
        manager->scorePoints = 70;
        manager->count = 7;
        store().setInt(ProgressKeys::Earning, earning);
        at("Canvas/Results").setActive(true);
        // The outcome is written after the panel is switched on, so the screen must read it later
        // than its activation. The frame below gives it the chance to do so.
        store().setText(ProgressKeys::GameOver, outcome);
        results = at("Canvas/Results").get<FinalGameOver>();
        engine.frame();
    }
    bool bar(std::string_view name) { return shown(std::string(kCard) + std::string(name)); }
    bool rateUsShown() { return shown("Canvas/Results/Rate Us Dialog"); }
};

// One row holds the progress before a completed level and what the store and the rating dialog
// must show after it.
struct UnlockCase {
    int mode;
    int level;
    int unlocked;  // the mode's "UnlockedLevel" / "UnlockedLevel1" before
    // 1 means the player has already rated, which ends the offers.
    int rateUs;
    int unlockedAfter;
    bool offersRating;
};
void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << "mode " << c.mode << " level " << c.level << " unlocked " << c.unlocked << " rated " << c.rateUs;
}

class Unlock : public FinalGameOverTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, TheHighestLevelOpensTheNextAndEveryThirdLevelOffersTheRatingUntilRated) {
    const UnlockCase& c = GetParam();
    const auto key = c.mode == 0 ? ProgressKeys::UnlockedLevel : ProgressKeys::UnlockedLevel1;
    const auto other = c.mode == 0 ? ProgressKeys::UnlockedLevel1 : ProgressKeys::UnlockedLevel;
    store().setInt(key, c.unlocked);
    // Any write to the wrong mode's key would move it off this 1.
    store().setInt(other, 1);
    store().setInt(ProgressKeys::RateUs, c.rateUs);
    finish(c.mode, c.level, "LevelComplete", 500);
    EXPECT_EQ(store().getInt(key), c.unlockedAfter);
    EXPECT_EQ(store().getInt(other), 1) << "the other mode's unlock is untouched";
    EXPECT_EQ(rateUsShown(), c.offersRating);
    // Two keys differ only in case: RateUs is the player's having rated, Rateus is set to 1 when
    // the offer is shown. In the row with level 6 already rated, RateUs is 1 while Rateus stays 0.
    EXPECT_EQ(store().getInt(ProgressKeys::Rateus), c.offersRating ? 1 : 0);
}

// Unlocking and rating are independent: level 9 with 5 unlocked opens nothing, because 9 is not
// the highest open level, yet it still offers the rating as a multiple of three. The two rows for
// level 6 differ only in the rated flag. In the last row adding one would overflow a signed int,
// so the value has to stay put.
INSTANTIATE_TEST_SUITE_P(
    Levels, Unlock,
    ::testing::Values(UnlockCase{0, 4, 4, 0, 5, false},  // the highest level: the next opens
                      UnlockCase{0, 2, 4, 0, 4, false},  // a level passed before opens nothing
                      UnlockCase{1, 6, 6, 0, 7, true}, UnlockCase{1, 6, 6, 1, 7, false},
                      UnlockCase{0, 3, 3, 0, 4, true}, UnlockCase{0, 9, 5, 0, 5, true},
                      UnlockCase{0, 10, 10, 0, 11, false},                         // no cap here
                      UnlockCase{1, INT32_MAX, INT32_MAX, 1, INT32_MAX, false}));  // but no wrap

TEST_F(FinalGameOverTest, ACompletedLevelBooksItsEarningAndShowsEveryBar) {
    store().setInt(ProgressKeys::TotalEarning, 1200);
    finish(0, 4, "LevelComplete", 700);
    // 1200 saved plus 700 earned; the screen's own field must agree with the store.
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), 1900);
    EXPECT_EQ(results->totalEarning, 1900);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    for (const char* name : {"Score Bar", "Counter Bar", "Earning Bar", "Total Score Bar"})
        EXPECT_TRUE(bar(name)) << name;
    EXPECT_FALSE(bar("Failed Panel"));
    EXPECT_EQ(text(std::string(kCard) + "Score Bar/Score Text"), "70");
    EXPECT_EQ(text(std::string(kCard) + "Counter Bar/Counter Text"), "7");
    EXPECT_EQ(text(std::string(kCard) + "Earning Bar/Earning Text"), " $ 700");
    // This bar shows the 700 of this level, not the saved total of 1900.
    EXPECT_EQ(text(std::string(kCard) + "Total Score Bar/Total Score Text"), "700");
}

TEST_F(FinalGameOverTest, ATotalNearTheLargestWholeNumberStopsThere) {
    // The sum would pass the limit by 600, so it is held at the limit instead of wrapping to a
    // negative total.
    store().setInt(ProgressKeys::TotalEarning, INT32_MAX - 100);
    finish(0, 4, "LevelComplete", 700);
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), INT32_MAX);
    EXPECT_EQ(results->totalEarning, INT32_MAX);
}

TEST_F(FinalGameOverTest, AFailedLevelLeavesTheTotalAndShowsOnlyTheEarningBarAndTheFailedPanel) {
    store().setInt(ProgressKeys::TotalEarning, 1200);
    // Level 3 is both the highest open level and a multiple of three, so a completed run would
    // open level 4 and offer the rating. Only the outcome holds both back.
    store().setInt(ProgressKeys::UnlockedLevel, 3);
    finish(0, 3, "LevelFailed", 0);
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), 1200);
    EXPECT_EQ(store().getInt(ProgressKeys::UnlockedLevel), 3);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(bar("Earning Bar"));
    EXPECT_TRUE(bar("Failed Panel"));
    for (const char* name : {"Score Bar", "Counter Bar", "Total Score Bar"})
        EXPECT_FALSE(bar(name)) << name;
    EXPECT_FALSE(rateUsShown());
}

TEST_F(FinalGameOverTest, AnUnknownOutcomeStillBooksTheEarningButShowsAndUnlocksNothing) {
    store().setInt(ProgressKeys::TotalEarning, 100);
    store().setInt(ProgressKeys::UnlockedLevel, 3);
    finish(0, 3, "", 50);
    // 100 plus 50: the booking does not wait for a known outcome, while the unlock and the panels
    // do.
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), 150);
    EXPECT_EQ(store().getInt(ProgressKeys::UnlockedLevel), 3);
    EXPECT_FALSE(bar("Earning Bar"));
    EXPECT_FALSE(bar("Failed Panel"));
    EXPECT_FALSE(rateUsShown());
}

TEST_F(FinalGameOverTest, AModeOtherThanFlyingOrFishingUnlocksNeither) {
    // Both keys equal the level played, so treating mode 2 as either known mode would raise one of
    // them to 4. The rating offer is withheld too, although level 3 would otherwise qualify.
    store().setInt(ProgressKeys::UnlockedLevel, 3);
    store().setInt(ProgressKeys::UnlockedLevel1, 3);
    finish(2, 3, "LevelComplete", 500);
    EXPECT_EQ(store().getInt(ProgressKeys::UnlockedLevel), 3);
    EXPECT_EQ(store().getInt(ProgressKeys::UnlockedLevel1), 3);
    EXPECT_FALSE(rateUsShown());
}

// The button is a path below the results card, and levelAfter is the stored level once its
// operation has run.
struct LeaveCase {
    const char* button;
    int mode;
    int level;
    int levelAfter;
    const char* scene;
    bool offered = true;  // false: the screen hides the button (no next level); its operation still runs
};
void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.button << " mode " << c.mode << " level " << c.level;
}

class Leave : public FinalGameOverTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leave, EachButtonAsksForAnInterstitialAndLoadsItsSceneBehindThePanel) {
    const LeaveCase& c = GetParam();
    // The level is the mode's highest open one, so completing it opens the next.
    store().setInt(c.mode == 0 ? ProgressKeys::UnlockedLevel : ProgressKeys::UnlockedLevel1, c.level);
    finish(c.mode, c.level, "LevelComplete", 500);
    // Counted after the level has ended, so that only the request made by the button itself is
    // measured.
    const int asked = interstitialsAsked();
    const std::string button = std::string(kCard) + c.button;
    EXPECT_EQ(shown(button), c.offered);
    if (c.offered)
        ASSERT_TRUE(at(button).get<Button>()->press());
    else
        results->Next();
    EXPECT_EQ(interstitialsAsked(), asked + 1);
    // The results screen had stopped time at 0. No frame is run between the press and these
    // checks, so time, panel and level must change within the press itself.
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(store().getInt(ProgressKeys::Level), c.levelAfter);
    EXPECT_EQ(frameUntilSceneChanges(), c.scene);
}

// Next from level 9 stores 10 and reloads the mode's scene; from 10 the level stays 10. Restart
// keeps the level, and the mode alone decides which scene it loads.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Leave,
    ::testing::Values(LeaveCase{"Next Button", 0, 9, 10, "GamePlay"},
                      LeaveCase{"Next Button", 1, 9, 10, "FishingGameplay"},
                      // after a mode's last level the main menu, rather than a panel that never ends
                      LeaveCase{"Next Button", 0, 10, 10, "MainMenu", false},
                      LeaveCase{"Next Button", 1, 10, 10, "MainMenu", false},
                      LeaveCase{"Restart Button", 0, 4, 4, "GamePlay"},
                      LeaveCase{"Restart Button", 1, 4, 4, "FishingGameplay"},
                      LeaveCase{"Menu Button", 0, 4, 4, "MainMenu"}));

TEST_F(FinalGameOverTest, NextPutsTheEagleBackAtTheStartOfTheLevelJustPlayed) {
    finish(0, 5, "LevelComplete", 500);
    // Moves the player off the start point, so the comparison cannot pass merely because it never
    // left. The expected point is that of level 5, even though Next moves the stored level on to
    // 6.
    at("Player").transform().setPosition({1, 2, 3});
    results->Next();
    EXPECT_EQ(at("Player").transform().position(), at("Levels/Level 5/StartPoint").transform().position());
}

// The three runs share one store, and levels 3, 6 and 9 would each bring the offer if the player
// had not rated.
TEST_F(FinalGameOverTest, RatingNowOpensTheStorePageAndEndsTheOffersWhileLaterOnlyCloses) {
    finish(0, 3, "LevelComplete", 300);
    ASSERT_TRUE(rateUsShown());
    results->Rateuslater();
    EXPECT_FALSE(rateUsShown());
    // Putting it off leaves the flag at 0, which is why level 6 asks again.
    EXPECT_EQ(store().getInt(ProgressKeys::RateUs), 0);
    EXPECT_TRUE(Platform::of(engine)->openedUrls().empty());

    finish(0, 6, "LevelComplete", 300);
    ASSERT_TRUE(rateUsShown()) << "the offer comes again until the player rates";
    ASSERT_TRUE(at("Canvas/Results/Rate Us Dialog/Card/Rate Button").get<Button>()->press());
    EXPECT_FALSE(rateUsShown());
    EXPECT_EQ(store().getInt(ProgressKeys::RateUs), 1);
    // The whole list is compared, so the page must have been opened exactly once.
    EXPECT_EQ(Platform::of(engine)->openedUrls(),
              std::vector<std::string>{"https://store.example.com/apps/details?id=com.eyrie.game"});

    finish(0, 9, "LevelComplete", 300);
    EXPECT_FALSE(rateUsShown());
}

}  // namespace
}  // namespace eyrie::testing
