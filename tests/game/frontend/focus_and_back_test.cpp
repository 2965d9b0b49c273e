// The real "MainMenu" and "GamePlay" scenes driven with the keys alone, as a keyboard or gamepad player
// would: which camera draws on each screen, where the focus is, and what Escape (a gamepad's B) does
// on every screen and dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render.h"
#include "game/flying/LevelManagerScript.h"
#include "game/frontend/EagleSelection.h"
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

// Play leads on to mode selection half a second later; until then the main menu takes no more presses
// of any kind, so no dialog of it opens over the next screen. Back on the main menu, it takes them again.
TEST_F(MenuKeys, WhilePlayLeadsOnTheMainMenuTakesNoMorePresses) {
    const std::string menu = "Canvas/Main Menu Panel/";
    engine.runSeconds(1);  // the scene's fade has gone
    key("Down");
    ASSERT_EQ(focused(), menu + "Play Button");
    key("Return");
    EXPECT_EQ(focused(), "none") << "nothing of a screen being left has the focus";
    const Vec2 settings = at(menu + "Settings Button").get<UiRect>()->screenRect().centre();
    engine.input().feedPointerPosition(settings.x, settings.y);
    engine.input().feedPointerButton(0, true);
    engine.frame();
    engine.input().feedPointerButton(0, false);
    engine.frame();
    key("Down");
    key("Return");
    key("Escape");
    std::string whyNot;
    EXPECT_FALSE(ui().click(*at(menu + "Exit Button").get<Button>(), &whyNot));
    EXPECT_EQ(whyNot, "the button's screen is being left");
    engine.runSeconds(0.6);
    EXPECT_TRUE(shown("Canvas/Mode Selection Panel"));
    EXPECT_FALSE(shown("Canvas/Settings Dialogue"));
    EXPECT_FALSE(shown("Canvas/Exit Dialogue"));
    EXPECT_FALSE(shown("Canvas/Main Menu Panel"));

    click("Canvas/Mode Selection Panel/Back Button");
    ASSERT_TRUE(shown("Canvas/Main Menu Panel"));
    click(menu + "Settings Button");
    EXPECT_TRUE(shown("Canvas/Settings Dialogue"));
}

// Coming back to a screen, or to the scene, puts the focus on the button that left it.
TEST_F(MenuKeys, BackOnAScreenFocusesTheButtonThatLeftIt) {
    engine.runSeconds(1);  // the scene's fade has gone
    key("Down");
    ASSERT_EQ(focused(), "Canvas/Main Menu Panel/Play Button");
    key("Return");
    engine.runSeconds(0.6);
    ASSERT_TRUE(shown("Canvas/Mode Selection Panel"));
    click("Canvas/Mode Selection Panel/Fishing Button");
    ASSERT_TRUE(shown("Canvas/Level Selection Fish Panel"));
    key("Escape");
    engine.runSeconds(0.6);
    ASSERT_TRUE(shown("Canvas/Mode Selection Panel"));
    EXPECT_EQ(focused(), "Canvas/Mode Selection Panel/Fishing Button");
    key("Escape");
    engine.runSeconds(0.6);
    ASSERT_TRUE(shown("Canvas/Main Menu Panel"));
    EXPECT_EQ(focused(), "Canvas/Main Menu Panel/Play Button");
}

TEST_F(MenuKeys, BackFromALevelTheLevelButtonHasTheFocusOnItsScreen) {
    store().setInt(ProgressKeys::UnlockedLevel, 3);
    click("Canvas/Main Menu Panel/Play Button");
    engine.runSeconds(0.6);
    click("Canvas/Mode Selection Panel/Flying Button");
    const std::string level3 = "Canvas/Level Selection Panel/Levels/Level 3";
    click(level3);
    ASSERT_EQ(frameUntilSceneChanges(120), "GamePlay");
    engine.loadScene("MainMenu");
    ASSERT_EQ(frameUntilSceneChanges(), "MainMenu");
    engine.runSeconds(1);
    EXPECT_EQ(focused(), "none");  // the main menu was not what the level was left from
    click("Canvas/Main Menu Panel/Play Button");
    engine.runSeconds(0.6);
    click("Canvas/Mode Selection Panel/Flying Button");
    engine.frame();
    EXPECT_EQ(focused(), level3);
}

// The free-flight menu with the keys: a phase chosen, the screen fades to black over the menu and the
// challenge loads 5 s later. From the choice on, the fade takes every press and nothing beneath it
// has the focus, so no outline is drawn on the black and Back (Escape) cannot leave instead.
TEST_F(KeysRun, AChosenPhaseFadesTheFreeFlightMenuAndItTakesNoMorePresses) {
    start("FreeFlightMenu");
    engine.runSeconds(0.5);
    key("Right");
    key("Right");
    ASSERT_EQ(focused(), "Canvas/Phases/Feather Hunt Button");
    key("Return");
    EXPECT_EQ(focused(), "none");
    for (double t = 0; t < 4; t += 0.5) {
        engine.runSeconds(0.5);
        ASSERT_EQ(engine.activeSceneName(), "FreeFlightMenu");
        EXPECT_EQ(focused(), "none") << t << " s after the choice";
        key("Down");
        EXPECT_EQ(focused(), "none");
    }
    key("Escape");
    const Vec2 back = at("Canvas/Back Button").get<UiRect>()->screenRect().centre();
    engine.input().feedPointerPosition(back.x, back.y);
    engine.input().feedPointerButton(0, true);
    engine.frame();
    engine.input().feedPointerButton(0, false);
    EXPECT_EQ(frameUntilSceneChanges(120), "FreeFlight");
}

// The eagle shop refreshes its arrows, lock and buy button every frame. Left and Right browse the
// eagles as its arrow buttons do, and Up and Down step the focus through its buttons (here: from
// where the player starts, on the locked second eagle, the keys pressed, where the focus lands and
// which eagle is shown).
struct ShopCase {
    const char* name;
    const char* start;              // a button of the shop's panel, "" for none selected
    std::vector<const char*> keys;  // arrows, then Return last where it presses
    const char* focusedAfter;
    int eagleAfter;          // the eagle shown, 1 to 6
    const char* shownAfter;  // "" when nothing opens
};

void PrintTo(const ShopCase& c, std::ostream* out) {
    *out << c.name;
}

class ShopArrows : public MenuKeys, public ::testing::WithParamInterface<ShopCase> {
  protected:
    static constexpr const char* kShop = "Canvas/Eagle Selection Panel/";
    void openOnTheSecondEagle() {
        click("Canvas/Main Menu Panel/Eagles Button");
        click(std::string(kShop) + "Right Button");
        engine.runSeconds(0.5);
        ASSERT_TRUE(shown(std::string(kShop) + "Buy Button"));
    }
    int eagle() { return *game::EagleSelection::activeObjectIdx + 1; }
    // The shop's own buttons the player can see now.
    std::vector<std::string> shopButtons() {
        std::vector<std::string> out;
        for (Button* b : engine.findAll<Button>()) {
            if (b->entity().parent() == &at(kShop))
                out.push_back(b->entity().path());
        }
        return out;
    }
};

TEST_P(ShopArrows, BrowseOrMoveTheFocus) {
    const ShopCase& c = GetParam();
    openOnTheSecondEagle();
    if (*c.start)
        ui().select(at(std::string(kShop) + c.start).get<Button>());
    engine.frame();
    for (const char* k : c.keys) {
        key(k);
        engine.frame();  // a few frames of the shop refreshing itself
    }
    EXPECT_EQ(focused(), c.focusedAfter[0] ? std::string(kShop) + c.focusedAfter : "none");
    EXPECT_EQ(eagle(), c.eagleAfter);
    if (*c.shownAfter) {
        EXPECT_TRUE(shown(std::string(kShop) + c.shownAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(
    LockedEagle, ShopArrows,
    ::testing::Values(
        ShopCase{"LeftBrowsesBackAndTheFocusStays", "Next Button", {"Left"}, "Next Button", 1, ""},
        ShopCase{"RightBrowsesOn", "Buy Button", {"Right"}, "Buy Button", 3, ""},
        ShopCase{"RightTwiceFromTheArrow", "Right Button", {"Right", "Right"}, "Right Button", 4, ""},
        ShopCase{"LeftWithNothingSelectedBrowsesOnly", "", {"Left"}, "", 1, ""},
        ShopCase{"DownFromTheAdIsTheLeftArrow", "Watch Ad Button", {"Down"}, "Left Button", 2, ""},
        ShopCase{"UpFromTheLeftArrowIsTheAd", "Left Button", {"Up"}, "Watch Ad Button", 2, ""},
        ShopCase{"BuyTakesReturn",
                 "Buy Button",
                 {"Return"},
                 "Insufficient Cash/Card/Ok Button",
                 2,
                 "Insufficient Cash"},
        // Over a dialog the arrows neither browse nor leave it.
        ShopCase{"ADialogKeepsItsArrows",
                 "Buy Button",
                 {"Return", "Left", "Right"},
                 "Insufficient Cash/Card/Ok Button",
                 2,
                 "Insufficient Cash"}),
    [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.name); });

// Whatever the shop shows (an owned eagle at an end, a locked one between), Down steps through every
// button it shows once, in reading order, back to where it began, and Up goes the same way back.
TEST_F(ShopArrows, UpAndDownStepThroughEveryButtonShown) {
    click("Canvas/Main Menu Panel/Eagles Button");
    for (int shown = 1; shown <= 6; ++shown) {
        engine.runSeconds(0.3);
        ASSERT_EQ(eagle(), shown);
        std::vector<std::string> names;
        for (const std::string& path : shopButtons())
            if (at(path).activeInHierarchy())
                names.push_back(path);
        ASSERT_GE(names.size(), 4u);
        ui().select(at(names.front()).get<Button>());
        engine.frame();
        std::vector<std::string> down{focused()};
        for (std::size_t i = 0; i < names.size(); ++i) {
            key("Down");
            down.push_back(focused());
        }
        EXPECT_EQ(down.front(), down.back()) << "eagle " << shown << ": Down came round to " << down.back();
        std::vector<std::string> visited(down.begin(), down.end() - 1);
        std::sort(visited.begin(), visited.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(visited, names) << "eagle " << shown;
        for (std::size_t i = down.size() - 1; i-- > 0;) {
            key("Up");
            EXPECT_EQ(focused(), down[i]) << "eagle " << shown;
        }
        ui().select(nullptr);
        engine.frame();
        key("Right");  // on to the next eagle
    }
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
