// The real "MainMenu" and "GamePlay" scenes driven with the keys alone, as a keyboard or gamepad player
// would: which camera draws on each screen, where the focus is, and what Escape (a gamepad's B) does
// on every screen and dialog.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render.h"
#include "game/flying/LevelManagerScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::ProgressKeys;

class KeysRun : public GameplayRun {
  protected:
    UiSystem& ui() { return *UiSystem::of(engine); }
    // A press of one frame, then the release.
    void key(const char* name) {
        engine.input().feedKey(name, true);
        engine.frame();
        engine.input().feedKey(name, false);
        engine.frame();
    }
    void click(std::string_view path) {
        Button* button = at(path).get<Button>();
        ASSERT_NE(button, nullptr) << path;
        std::string whyNot;
        ASSERT_TRUE(ui().click(*button, &whyNot)) << path << ": " << whyNot;
        engine.frame();
    }
    std::string focused() { return ui().selected() ? ui().selected()->entity().path() : "none"; }
    std::string camera() {
        const Camera* c = drawingCamera(engine);
        return c ? c->entity().name() : "none";
    }
};

class MenuKeys : public KeysRun {
  protected:
    void SetUp() override {
        KeysRun::SetUp();
        for (const char* scene : {"GamePlay", "FishingGameplay"})
            engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
        start("MainMenu");
        engine.frame();
    }
};

TEST_F(MenuKeys, EveryScreenAfterEagleSelectionHasACamera) {
    EXPECT_EQ(camera(), "Main Camera");
    click("Canvas/Main Menu Panel/Eagles Button");
    EXPECT_EQ(camera(), "Showcase Camera");
    click("Canvas/Eagle Selection Panel/Next Button");
    engine.runSeconds(0.6);
    ASSERT_TRUE(shown("Canvas/Mode Selection Panel"));
    EXPECT_EQ(camera(), "Main Camera");
    click("Canvas/Mode Selection Panel/Flying Button");
    EXPECT_EQ(camera(), "Main Camera");
    click("Canvas/Level Selection Panel/Back Button");
    engine.runSeconds(0.1);
    click("Canvas/Mode Selection Panel/Back Button");
    engine.runSeconds(0.1);
    ASSERT_TRUE(shown("Canvas/Main Menu Panel"));
    EXPECT_EQ(camera(), "Main Camera");
}

TEST_F(MenuKeys, TheLockedLevelDialogTakesTheFocusFromTheLevelButtonAndGivesItBack) {
    click("Canvas/Main Menu Panel/Play Button");
    engine.runSeconds(0.6);
    click("Canvas/Mode Selection Panel/Flying Button");
    const std::string levels = "Canvas/Level Selection Panel/Levels/";
    key("Down");
    EXPECT_EQ(focused(), levels + "Level 1");
    key("Right");
    EXPECT_EQ(focused(), levels + "Level 2");
    key("Return");
    ASSERT_TRUE(shown("Canvas/Level Selection Panel/Locked Level Panel"));
    engine.frame();
    EXPECT_EQ(focused(), "Canvas/Level Selection Panel/Locked Level Panel/Card/Ok Button");
    key("Return");  // closes the dialog instead of pressing the locked level again
    EXPECT_FALSE(shown("Canvas/Level Selection Panel/Locked Level Panel"));
    EXPECT_EQ(focused(), levels + "Level 2");
    EXPECT_EQ(store().getInt(ProgressKeys::Level), 2);
}

TEST_F(MenuKeys, EscapeOnTheSettingsDialogClosesItAndOpensNothingBeneath) {
    click("Canvas/Main Menu Panel/Settings Button");
    engine.frame();
    EXPECT_EQ(focused().rfind("Canvas/Settings Dialogue/Card/", 0), 0u) << focused();
    // Held for a while, as a player's press is: it is the dialog's, not the main menu's.
    engine.input().feedKey("Escape", true);
    for (int i = 0; i < 10; ++i)
        engine.frame();
    engine.input().feedKey("Escape", false);
    engine.frame();
    EXPECT_FALSE(shown("Canvas/Settings Dialogue"));
    EXPECT_FALSE(shown("Canvas/Exit Dialogue"));
    key("Escape");  // the next press is the main menu's own
    EXPECT_TRUE(shown("Canvas/Exit Dialogue"));
    EXPECT_EQ(focused(), "Canvas/Exit Dialogue/Card/No Button");  // its main choice: Return does not quit
}

// Escape (B) on each screen and dialog, reached by pressing through the real menus.
struct BackCase {
    const char* where;
    int total;                       // "TotalEarning" before the menu opens
    std::vector<const char*> route;  // buttons to press; "" waits 0.6 s
    const char* shownAfter;          // what Escape leads to
    const char* hiddenAfter;         // what it closed or left ("" when it stays)
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << c.where;
}

class BackKey : public KeysRun, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, GoesBackOneScreenOrClosesTheTopDialog) {
    const BackCase& c = GetParam();
    store().setInt(ProgressKeys::TotalEarning, c.total);
    for (const char* scene : {"GamePlay", "FishingGameplay"})
        engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
    start("MainMenu");
    engine.frame();
    for (const char* step : c.route) {
        if (*step)
            click(std::string("Canvas/") + step);
        else
            engine.runSeconds(0.6);
    }
    key("Escape");
    engine.runSeconds(0.6);
    EXPECT_TRUE(shown(std::string("Canvas/") + c.shownAfter));
    if (*c.hiddenAfter) {
        EXPECT_FALSE(shown(std::string("Canvas/") + c.hiddenAfter));
    }
    if (std::string(c.where) != "Exit") {
        EXPECT_FALSE(shown("Canvas/Exit Dialogue"));  // the press was the screen's, not the main menu's
    }
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), c.total);  // nothing bought on the way back
}

const char* const kPlay = "Main Menu Panel/Play Button";
const char* const kEagles = "Main Menu Panel/Eagles Button";
const char* const kWait = "";

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, BackKey,
    ::testing::Values(
        BackCase{"ModeSelection", 0, {kPlay, kWait}, "Main Menu Panel", "Mode Selection Panel"},
        BackCase{"FlyingLevels",
                 0,
                 {kPlay, kWait, "Mode Selection Panel/Flying Button"},
                 "Mode Selection Panel",
                 "Level Selection Panel"},
        BackCase{"FishingLevels",
                 0,
                 {kPlay, kWait, "Mode Selection Panel/Fishing Button"},
                 "Mode Selection Panel",
                 "Level Selection Fish Panel"},
        BackCase{"EagleSelection", 0, {kEagles}, "Main Menu Panel", "Eagle Selection Panel"},
        BackCase{"Settings", 0, {"Main Menu Panel/Settings Button"}, "Main Menu Panel", "Settings Dialogue"},
        // The exit dialog keeps its own rule: Escape on the main menu shows it, and goes on showing it.
        BackCase{"Exit", 0, {"Main Menu Panel/Exit Button"}, "Exit Dialogue", ""},
        BackCase{"LockedLevel",
                 0,
                 {kPlay, kWait, "Mode Selection Panel/Flying Button", "Level Selection Panel/Levels/Level 2"},
                 "Level Selection Panel",
                 "Level Selection Panel/Locked Level Panel"},
        BackCase{"Buy",
                 5000,
                 {kEagles, "Eagle Selection Panel/Right Button", "Eagle Selection Panel/Next Button"},
                 "Eagle Selection Panel",
                 "Eagle Selection Panel/Unlock Dialog"},
        BackCase{"NotEnough",
                 10,
                 {kEagles, "Eagle Selection Panel/Right Button", "Eagle Selection Panel/Next Button"},
                 "Eagle Selection Panel",
                 "Eagle Selection Panel/Insufficient Cash"}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.where); });

// A flying level steered with the arrow keys: the pause button (Escape) never takes the focus, so
// after a crash Return cannot press it beneath the results; the results take the focus instead.
class FlightKeys : public KeysRun {
  protected:
    void SetUp() override {
        KeysRun::SetUp();
        store().setInt(ProgressKeys::Level, 1);
        start("GamePlay");
        engine.runSeconds(0.1);
        click("Canvas/Objective Panel/Card/Ok Button");
    }
};

TEST_F(FlightKeys, SteeringNeverMovesTheFocusAndReturnAfterACrashIsTheResults) {
    for (const char* arrow : {"Left", "Up", "Right", "Down", "Left"}) {
        engine.input().feedKey(arrow, true);
        engine.runSeconds(0.2);
        engine.input().feedKey(arrow, false);
        engine.frame();
        EXPECT_EQ(focused(), "none") << "after steering " << arrow;
    }
    auto managers = engine.findAll<game::LevelManagerScript>();
    ASSERT_EQ(managers.size(), 1u);
    managers.front()->LevelFailed();
    engine.runSeconds(0.1);
    ASSERT_TRUE(shown("Canvas/Results"));
    EXPECT_EQ(focused().rfind("Canvas/Results/Card/", 0), 0u) << focused();
    key("Return");
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
}

}  // namespace
}  // namespace eyrie::testing
