// The real "MainMenu" scene, pressed as a player would through its buttons: the road from play to a
// flying and a fishing level, a locked level on the way, and the settings dialog's captions.
#include <gtest/gtest.h>

#include <string>

#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::ProgressKeys;

// Drives the real "MainMenu" scene through clicks on its buttons instead of calling script
// methods. Each test opens the scene, clicks objects by path and then reads captions, visibility,
// the progress store and the active scene. Anything a test wants the menu to show at start-up must
// be stored before open().
class FrontEndContent : public GameplayRun {
  protected:
    void SetUp() override {
        GameplayRun::SetUp();
        // Only that a level loads matters here: bare stand-ins for the gameplay scenes.
        for (const char* scene : {"GamePlay", "FishingGameplay"})
            engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
    }
    void open() {
        start("MainMenu");
        engine.frame();
    }
    // The lock icon must be the button's first child. A hidden parent panel also gives false, so
    // only a true result shows that the panel itself is up.
    bool lockShown(const std::string& button) { return at(button).child(0)->activeInHierarchy(); }
    void click(std::string_view path) {
        Button* button = at(path).get<Button>();
        ASSERT_NE(button, nullptr) << path;
        std::string whyNot;
        // A refused click fails with the reason the UI system gave. A failed ASSERT leaves only
        // this helper, so the calling test runs on.
        ASSERT_TRUE(UiSystem::of(engine)->click(*button, &whyNot)) << path << ": " << whyNot;
        engine.frame();
    }
};

struct RoadCase {
    const char* modeButton;
    const char* screen;
    int mode;
    const char* scene;
};
// GoogleTest prints a failing case through this, so it is named by its mode button.
void PrintTo(const RoadCase& c, std::ostream* out) {
    *out << c.modeButton;
}

class Road : public FrontEndContent, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(Road, FromPlayThroughTheModeToALevelOfIt) {
    const RoadCase& c = GetParam();
    store().setInt(ProgressKeys::TotalEarning, 1900);
    open();
    EXPECT_EQ(text("Canvas/Main Menu Panel/Earnings/Total"), "1900$");
    click("Canvas/Main Menu Panel/Play Button");
    // The switch to mode selection comes half a second after play, so 0.6 seconds is just past it.
    engine.runSeconds(0.6);
    click(std::string("Canvas/Mode Selection Panel/") + c.modeButton);
    EXPECT_EQ(store().getInt(ProgressKeys::Mode), c.mode);
    const std::string levels = std::string("Canvas/") + c.screen + "/Levels/";
    EXPECT_FALSE(lockShown(levels + "Level 1"));
    EXPECT_TRUE(lockShown(levels + "Level 2"));
    click(levels + "Level 2");
    EXPECT_TRUE(shown(std::string("Canvas/") + c.screen + "/Locked Level Panel"));
    // A locked choice is stored too: "Level" becomes 2 here although nothing loads, and the next
    // click overwrites it with 1.
    EXPECT_EQ(store().getInt(ProgressKeys::Level), 2);
    click(levels + "Level 1");
    EXPECT_EQ(store().getInt(ProgressKeys::Level), 1);
    EXPECT_EQ(frameUntilSceneChanges(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Modes, Road,
                         ::testing::Values(RoadCase{"Flying Button", "Level Selection Panel", 0, "GamePlay"},
                                           RoadCase{"Fishing Button", "Level Selection Fish Panel", 1,
                                                    "FishingGameplay"}));

TEST_F(FrontEndContent, TheSettingsDialogCaptionsItsSwitchesAndFlipsMusic) {
    open();
    click("Canvas/Main Menu Panel/Settings Button");
    const std::string card = "Canvas/Settings Dialogue/Card/";
    EXPECT_EQ(text(card + "Music Button/Caption"), "Music: On");
    EXPECT_EQ(text(card + "Sound Effects Button/Caption"), "Sound effects: On");
    EXPECT_EQ(text(card + "Invert Button/Caption"), "Invert steering: Off");
    click(card + "Music Button");
    EXPECT_EQ(text(card + "Music Button/Caption"), "Music: Off");
    // The key stores the off state, so 1 goes with the caption "Off" and a group volume of 0.
    EXPECT_EQ(store().getInt(ProgressKeys::MusicOff), 1);
    EXPECT_FLOAT_EQ(AudioSystem::of(engine)->groupVolume("music"), 0);
}

}  // namespace
}  // namespace eyrie::testing
