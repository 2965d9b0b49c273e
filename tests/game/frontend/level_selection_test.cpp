// Mode selection and the two level selections on the small front end: the mode stored after the
// switch, entry (the unlocked count and the lock icons), locked and unlocked choices, the unlock
// button, back (the loading panel for one frame), re-entry, and level-button arguments that are no
// level number. The twins differ in their key, their scene and their back text; each case runs on both
// where the difference shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/LevelSelection.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/frontend/front_end_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::LevelSelection;
using game::ProgressKeys;

// Records the stored "mode" each time its object is activated.
class ModeProbe : public Component {
  public:
    std::vector<int> seen;
    void onActivate() override { seen.push_back(engine().store().getInt(ProgressKeys::Mode)); }
};

struct Twin {
    const char* name;
    const char* modeButton;
    const char* screen;  // "Level Selection" or "Level Selection Fish": the panel and script names
    std::string_view unlockKey;
    const char* scene;
    int mode;
    const char* backText;
};

const Twin kFlying{
    "Flying", "FlyingModeButton", "Level Selection", ProgressKeys::UnlockedLevel, "GamePlay", 0, "100%"};
const Twin kFishing{"Fishing",
                    "FishingModeButton",
                    "Level Selection Fish",
                    ProgressKeys::UnlockedLevel1,
                    "FishingGameplay",
                    1,
                    "100"};

class SelectionTest : public ::testing::Test {
  protected:
    FrontEndRun run;

    // The main menu's play, then mode selection.
    void toModeSelection() {
        run.start();
        run.press(run.menu(), "PlayButton");
        run.engine.runSeconds(0.6);
        ASSERT_TRUE(run.shown("Mode Selection Script"));
    }
    // On to a level selection with `unlocked` as its stored count.
    void enter(const Twin& twin, int unlocked) {
        run.store().setInt(twin.unlockKey, unlocked);
        toModeSelection();
        run.press(run.modes(), twin.modeButton);
    }
    Component& screen(const Twin& twin) {
        return twin.mode == 0 ? static_cast<Component&>(run.flying()) : run.fishing();
    }
    std::int32_t levelNum(const Twin& twin) {
        return twin.mode == 0 ? run.flying().levelNum : run.fishing().levelNum;
    }
    std::string lockedPanel(const Twin& twin) {
        return std::string(twin.screen) + " Panel/Locked Level Panel";
    }
    PopInTween& lockedTween(const Twin& twin) {
        return *run.at(lockedPanel(twin) + "/Card").get<PopInTween>();
    }
    int level() { return run.store().getInt(ProgressKeys::Level); }
    std::string lastLogLine() {
        const auto& lines = run.engine.log().lines();
        return lines.empty() ? "" : lines.back();
    }
    // Frames until the scene is another one (at most 30); its name then.
    std::string frameUntilSceneChanges() {
        for (int i = 0; i < 30 && run.engine.activeSceneName() == "MainMenu"; ++i)
            run.engine.frame();
        return run.engine.activeSceneName();
    }
};

// ---- mode selection

class ModeChoice : public SelectionTest, public ::testing::WithParamInterface<Twin> {};

// The level selection is entered before the mode is stored: its on-enable step sees the old one.
TEST_P(ModeChoice, SwitchesToItsLevelSelectionFillsTheBarAndThenStoresTheMode) {
    const Twin& twin = GetParam();
    run.store().setInt(ProgressKeys::Mode, 1 - twin.mode);
    toModeSelection();
    ModeProbe& probe = run.at(std::string(twin.screen) + " Script").add<ModeProbe>();
    // The play switch filled the bar; empty it to see this switch fill it again.
    run.at("Loading/Bar").get<Slider>()->setValue(0);
    run.at("Loading/Percentage").get<Label>()->text.clear();
    run.press(run.modes(), twin.modeButton);
    EXPECT_EQ(probe.seen, std::vector<int>{1 - twin.mode});
    EXPECT_EQ(run.store().getInt(ProgressKeys::Mode), twin.mode);
    EXPECT_TRUE(run.shown(std::string(twin.screen) + " Panel"));
    EXPECT_FALSE(run.shown("Mode Selection Panel"));
    EXPECT_FALSE(run.shown("Mode Selection Script"));
    EXPECT_FLOAT_EQ(run.bar().value(), 100);
    EXPECT_EQ(run.percentage(), "100%");
    EXPECT_FALSE(run.shown("Loading"));
}

INSTANTIATE_TEST_SUITE_P(Twins, ModeChoice, ::testing::Values(kFlying, kFishing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, BackFromModeSelectionAsksForAnInterstitialAndReturnsToTheMainMenu) {
    toModeSelection();
    const int asked = run.interstitialsAsked();
    run.press(run.modes(), "BackButton");
    EXPECT_EQ(run.interstitialsAsked(), asked + 1);
    EXPECT_TRUE(run.shown("Main Menu Panel"));
    EXPECT_TRUE(run.shown("MMenuScript"));
    EXPECT_FALSE(run.shown("Mode Selection Panel"));
    EXPECT_FALSE(run.shown("Mode Selection Script"));
}

// ---- entry and the lock icons

struct EntryCase {
    int stored;
    int unlocked;  // the count after entry; the lock icons of levels 1..unlocked are hidden
};
void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << "stored " << c.stored;
}

class Entry : public SelectionTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, LevelOneIsAlwaysOpenAndTheUnlockedLevelsLoseTheirLockIcons) {
    const EntryCase& c = GetParam();
    enter(kFlying, c.stored);
    EXPECT_EQ(run.store().getInt(ProgressKeys::UnlockedLevel), c.unlocked);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(run.lockShown(kFlying.screen, n), n > c.unlocked) << "level " << n;
}

INSTANTIATE_TEST_SUITE_P(Counts, Entry,
                         ::testing::Values(EntryCase{0, 1}, EntryCase{1, 1}, EntryCase{3, 3},
                                           EntryCase{12, 12},  // more than there are buttons
                                           EntryCase{-1, 1}, EntryCase{INT32_MIN, 1}));  // damaged

class TwinTest : public SelectionTest, public ::testing::WithParamInterface<Twin> {};

TEST_P(TwinTest, AFreshInstallOpensLevelOneOfItsOwnModeOnly) {
    const Twin& twin = GetParam();
    enter(twin, 0);
    EXPECT_EQ(run.store().getInt(twin.unlockKey), 1);
    const std::string_view other =
        twin.mode == 0 ? ProgressKeys::UnlockedLevel1 : ProgressKeys::UnlockedLevel;
    EXPECT_EQ(run.store().getInt(other), 0);
    EXPECT_FALSE(run.lockShown(twin.screen, 1));
    EXPECT_TRUE(run.lockShown(twin.screen, 2));
}

// An unlocked level is stored and loads its mode's scene behind the loading panel, the text the
// bar's value and "%".
TEST_P(TwinTest, AnUnlockedLevelLoadsItsScene) {
    const Twin& twin = GetParam();
    enter(twin, 3);
    run.press(screen(twin), "LoadLevel", Value(std::string("3")));
    EXPECT_EQ(level(), 3);
    EXPECT_TRUE(run.shown("Loading"));
    EXPECT_FALSE(run.shown(lockedPanel(twin)));
    EXPECT_EQ(run.percentage(), "0%");
    run.engine.runFrames(2);  // the load's progress rises at the end of each frame
    const int value = static_cast<int>(run.bar().value());
    EXPECT_GT(value, 0);
    EXPECT_EQ(run.percentage(), std::to_string(value) + "%");
    EXPECT_EQ(frameUntilSceneChanges(), twin.scene);
}

// Back shows the loading panel for exactly one frame, then mode selection with the bar full.
TEST_P(TwinTest, BackShowsTheLoadingPanelForOneFrameThenReturnsToModeSelection) {
    const Twin& twin = GetParam();
    enter(twin, 1);
    const int asked = run.interstitialsAsked();
    run.press(screen(twin), "BackButton");
    EXPECT_EQ(run.interstitialsAsked(), asked + 1);
    EXPECT_EQ(lastLogLine(), "Back");
    EXPECT_TRUE(run.shown("Loading"));
    EXPECT_TRUE(run.shown(std::string(twin.screen) + " Panel"));
    run.engine.frame();
    EXPECT_FALSE(run.shown("Loading"));
    EXPECT_FALSE(run.shown(std::string(twin.screen) + " Panel"));
    EXPECT_FALSE(run.shown(std::string(twin.screen) + " Script"));
    EXPECT_TRUE(run.shown("Mode Selection Panel"));
    EXPECT_TRUE(run.shown("Mode Selection Script"));
    EXPECT_FLOAT_EQ(run.bar().value(), 100);
    EXPECT_EQ(run.percentage(), twin.backText);
}

INSTANTIATE_TEST_SUITE_P(Twins, TwinTest, ::testing::Values(kFlying, kFishing),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- locked levels

struct LockedCase {
    int unlocked;
    const char* level;
};
void PrintTo(const LockedCase& c, std::ostream* out) {
    *out << "unlocked " << c.unlocked << " level " << c.level;
}

class LockedChoice : public SelectionTest, public ::testing::WithParamInterface<LockedCase> {};

// A locked choice is still stored under "Level"; it shows the locked-level panel popping in and
// loads nothing. Levels below 1 have nothing to play and count as locked.
TEST_P(LockedChoice, ShowsTheLockedPanelWithItsTweenStoresTheLevelAndLoadsNothing) {
    const LockedCase& c = GetParam();
    enter(kFlying, c.unlocked);
    run.press(run.flying(), "LoadLevel", Value(std::string(c.level)));
    EXPECT_EQ(level(), std::stoi(c.level));
    EXPECT_TRUE(run.shown(lockedPanel(kFlying)));
    EXPECT_TRUE(lockedTween(kFlying).isPlaying());
    EXPECT_FALSE(run.shown("Loading"));
    run.engine.runFrames(10);
    EXPECT_EQ(run.engine.activeSceneName(), "MainMenu");
    run.press(run.flying(), "OkButtonClick");
    EXPECT_FALSE(run.shown(lockedPanel(kFlying)));
}

INSTANTIATE_TEST_SUITE_P(Levels, LockedChoice,
                         ::testing::Values(LockedCase{0, "2"}, LockedCase{3, "4"}, LockedCase{3, "10"},
                                           LockedCase{3, "0"}, LockedCase{3, "-1"}));

// The unlock button opens one more level at once; its lock icon stays until the screen is entered
// again.
TEST_F(SelectionTest, UnlockingLevelFourLetsItLoadWhileItsLockIconStays) {
    enter(kFlying, 3);
    run.press(run.flying(), "Unlocklevelbutton");
    EXPECT_EQ(run.store().getInt(ProgressKeys::UnlockedLevel), 4);
    EXPECT_TRUE(run.lockShown(kFlying.screen, 4));
    run.press(run.flying(), "LoadLevel", Value(std::string("4")));
    EXPECT_FALSE(run.shown(lockedPanel(kFlying)));
    EXPECT_TRUE(run.shown("Loading"));
    EXPECT_TRUE(run.lockShown(kFlying.screen, 4));
    EXPECT_EQ(frameUntilSceneChanges(), "GamePlay");
}

TEST_F(SelectionTest, UnlockingAtTheLargestCountKeepsIt) {
    enter(kFlying, INT32_MAX);
    run.press(run.flying(), "Unlocklevelbutton");
    EXPECT_EQ(run.store().getInt(ProgressKeys::UnlockedLevel), INT32_MAX);
}

// Entering again starts from level 1, so Selectlevel right after entry plays level 1.
TEST_F(SelectionTest, ReEntryResetsTheChosenLevelToOne) {
    enter(kFlying, 1);
    run.press(run.flying(), "LoadLevel", Value(std::string("5")));
    EXPECT_EQ(run.flying().levelNum, 5);
    run.press(run.flying(), "BackButton");
    run.engine.frame();
    run.press(run.modes(), "FlyingModeButton");
    EXPECT_EQ(run.flying().levelNum, 1);
    run.press(run.flying(), "Selectlevel");
    EXPECT_EQ(level(), 1);
    EXPECT_TRUE(run.shown("Loading"));
    EXPECT_EQ(frameUntilSceneChanges(), "GamePlay");
}

TEST_F(SelectionTest, SelectlevelOnALockedLevelLogsItAndShowsTheLockedPanel) {
    enter(kFishing, 2);
    run.fishing().levelNum = 7;
    run.press(run.fishing(), "Selectlevel");
    EXPECT_EQ(level(), 7);
    EXPECT_EQ(lastLogLine(), "7");
    EXPECT_TRUE(run.shown(lockedPanel(kFishing)));
    EXPECT_FALSE(run.shown("Loading"));
}

// ---- level-button arguments that are no level number

class BadLevelName : public SelectionTest, public ::testing::WithParamInterface<const char*> {};

// One log line naming the argument, and nothing else: no "Level", no panel, no load.
TEST_P(BadLevelName, IsLoggedOnceAndDoesNothingElse) {
    const std::string name = GetParam();
    enter(kFlying, 3);
    run.store().setInt(ProgressKeys::Level, 2);
    const int lines = static_cast<int>(run.engine.log().lines().size());
    run.press(run.flying(), "LoadLevel", Value(name));
    ASSERT_EQ(static_cast<int>(run.engine.log().lines().size()), lines + 1);
    EXPECT_NE(run.engine.log().lines().back().find("LoadLevel(\"" + name + "\")"), std::string::npos);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(run.flying().levelNum, 1);
    EXPECT_FALSE(run.shown(lockedPanel(kFlying)));
    EXPECT_FALSE(run.shown("Loading"));
    run.engine.runFrames(10);
    EXPECT_EQ(run.engine.activeSceneName(), "MainMenu");
    // The content check refuses the same argument where a button passes it.
    const MethodInfo* method = run.flying().type()->method("LoadLevel");
    ASSERT_TRUE(method->checkArgument);
    EXPECT_TRUE(method->checkArgument(Value(name)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadLevelName,
                         ::testing::Values("", "abc", "3x", " 3", "3.0", "+-3", "2147483648",
                                           "-99999999999"));

TEST(LevelNames, WholeNumbersPassAndTheProblemSaysWhatIsWrong) {
    for (const char* good : {"1", "10", "0", "-4", "2147483647"})
        EXPECT_EQ(LevelSelection::LevelNameProblem(good), std::nullopt) << good;
    EXPECT_EQ(LevelSelection::LevelNameProblem(""), "the level number is empty");
    EXPECT_EQ(LevelSelection::LevelNameProblem("3x"),
              "\"3x\" is not a level number (a decimal whole number)");
    EXPECT_EQ(LevelSelection::LevelNameProblem("2147483648"),
              "\"2147483648\" is outside the range of a level number");
}

}  // namespace
}  // namespace eyrie::testing
