// The main menu on the small front end: its start-up step, play with the first-play interstitial and
// the switch half a real second later, the exit dialog (button and back key), the links, and the
// settings dialog's switches, which take effect at once and are there again after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/services/ProgressKeys.h"
#include "tests/game/frontend/front_end_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::ProgressKeys;

class MainMenuTest : public ::testing::Test {
  protected:
    FrontEndRun run;

    PopInTween& tween(std::string_view dialog) {
        return *run.at(std::string(dialog) + "/Card").get<PopInTween>();
    }
};

TEST_F(MainMenuTest, StartUpShowsTheTotalStartsTimeAsksForTheTopRightBannerAndCopiesTheTutorialFlag) {
    run.store().setInt(ProgressKeys::TotalEarning, 1900);
    run.store().setInt(ProgressKeys::Tutorial, 1);
    run.engine.clock().setTimeScale(0);  // as a level's menu button may leave it
    run.start();
    EXPECT_EQ(run.text("Main Menu Panel/Total"), "1900$");
    EXPECT_FLOAT_EQ(run.engine.clock().timeScale(), 1);
    EXPECT_EQ(run.menu().tutorialPrefs, 1);
    const auto& banner = game::AdsPluginScript::Instance()->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position(), AdPosition::TopRight);
}

// The switch waits half a second of real time, so it also comes while the game is frozen. The bar is
// filled without the loading panel being shown.
TEST_F(MainMenuTest, PlaySwitchesToModeSelectionHalfARealSecondLaterEvenAtTimeScaleZero) {
    run.start();
    run.engine.clock().setTimeScale(0);
    run.press(run.menu(), "PlayButton");
    run.engine.runSeconds(0.45);
    EXPECT_TRUE(run.shown("Main Menu Panel"));
    EXPECT_FALSE(run.shown("Mode Selection Panel"));
    run.engine.runSeconds(0.1);
    EXPECT_TRUE(run.shown("Mode Selection Panel"));
    EXPECT_TRUE(run.shown("Mode Selection Script"));
    EXPECT_FALSE(run.shown("Main Menu Panel"));
    EXPECT_FALSE(run.shown("MMenuScript"));
    EXPECT_FLOAT_EQ(run.bar().value(), 100);
    EXPECT_EQ(run.percentage(), "100%");
    EXPECT_FALSE(run.shown("Loading"));
}

// Only the first press of play in a run of the game shows an interstitial, also after the menu
// scene was loaded again; a restarted game shows one again on its first press.
bool firstPlayDone(FrontEndRun& run) {
    const FieldInfo* field = run.menu().type()->field("isfirsttimeplay");
    return std::get<bool>(field->read(&run.menu()));
}

TEST(MainMenuRuns, OnlyTheFirstPlayOfARunAsksForAnInterstitial) {
    {
        FrontEndRun run;
        run.start();
        EXPECT_FALSE(firstPlayDone(run));
        run.press(run.menu(), "PlayButton");
        EXPECT_EQ(run.interstitialsAsked(), 1);
        EXPECT_TRUE(firstPlayDone(run));
        run.engine.runSeconds(0.6);
        run.start();  // back from a level: the scene is loaded again
        EXPECT_TRUE(firstPlayDone(run));
        run.press(run.menu(), "PlayButton");
        run.engine.runSeconds(0.6);
        EXPECT_TRUE(run.shown("Mode Selection Panel"));
        EXPECT_EQ(run.interstitialsAsked(), 1);
    }
    FrontEndRun restarted;
    restarted.start();
    EXPECT_FALSE(firstPlayDone(restarted));
    restarted.press(restarted.menu(), "PlayButton");
    EXPECT_EQ(restarted.interstitialsAsked(), 1);
}

// Each frame the back key is held shows the exit dialog and pops its card in from the start; on the
// other screens the key does nothing.
TEST_F(MainMenuTest, HoldingTheBackKeyOnTheMainMenuShowsTheExitDialogAndReplaysItsTween) {
    run.start();
    run.engine.input().feedKey("Escape", true);
    run.engine.frame();
    EXPECT_TRUE(run.shown("Exit Dialogue"));
    run.engine.runSeconds(0.5);  // held: replayed every frame, so never finished
    EXPECT_TRUE(tween("Exit Dialogue").isPlaying());
    EXPECT_LT(run.at("Exit Dialogue/Card").transform().localScale().x, 0.5f);
    run.engine.input().feedKey("Escape", false);
    run.engine.runSeconds(0.5);
    EXPECT_FALSE(tween("Exit Dialogue").isPlaying());
    EXPECT_FLOAT_EQ(run.at("Exit Dialogue/Card").transform().localScale().x, 1);

    run.press(run.menu(), "NoButton");
    EXPECT_FALSE(run.shown("Exit Dialogue"));
    EXPECT_TRUE(run.shown("Main Menu Panel"));

    run.press(run.menu(), "PlayButton");
    run.engine.runSeconds(0.6);
    run.engine.input().feedKey("Escape", true);
    run.engine.runFrames(3);
    EXPECT_FALSE(run.shown("Exit Dialogue")) << "mode selection is the screen now";
}

TEST_F(MainMenuTest, TheExitButtonShowsTheDialogAndYesQuits) {
    run.start();
    run.press(run.menu(), "Exitbtn");
    EXPECT_TRUE(run.shown("Exit Dialogue"));
    EXPECT_TRUE(tween("Exit Dialogue").isPlaying());
    EXPECT_FALSE(run.engine.quitRequested());
    run.press(run.menu(), "YesButton");
    EXPECT_TRUE(run.engine.quitRequested());
}

struct LinkCase {
    const char* button;
    const char* url;
};
void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.button;
}

class MainMenuLinks : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

// Rating from the main menu stores nothing, so the results screen's offer stays.
TEST_P(MainMenuLinks, OpenTheirBuildSettingsLinkAndStoreNothing) {
    run.start();
    const std::vector<std::string> keys = run.store().keys();
    run.press(run.menu(), GetParam().button);
    EXPECT_EQ(run.openedUrls(), std::vector<std::string>{GetParam().url});
    EXPECT_EQ(run.store().keys(), keys);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuLinks,
    ::testing::Values(LinkCase{"RateUsButton", "https://store.example.com/apps/details?id=com.eyrie.game"},
                      LinkCase{"MoreAppsButton", "https://store.example.com/developer?id=Eyrie"},
                      LinkCase{"FacebookPageLink", "https://social.example.com/eyriegame"}));

// ---- settings

std::string caption(FrontEndRun& run, const char* button) {
    return run.text(std::string("Settings Dialogue/") + button + "/Caption");
}

TEST_F(MainMenuTest, TheSettingsDialogOpensWithEachSwitchCaptionedAndCloses) {
    run.store().setInt(ProgressKeys::SoundOff, 1);
    run.start();
    run.press(run.menu(), "SettingsButton");
    EXPECT_TRUE(run.shown("Settings Dialogue"));
    EXPECT_EQ(caption(run, "Music Button"), "Music: On");
    EXPECT_EQ(caption(run, "Sound Effects Button"), "Sound effects: Off");
    EXPECT_EQ(caption(run, "Invert Button"), "Invert steering: Off");
    run.press(run.menu(), "SettingsCloseButton");
    EXPECT_FALSE(run.shown("Settings Dialogue"));
}

struct SwitchCase {
    const char* method;
    std::string_view key;
    const char* button;
    const char* pressedOnce;  // the caption after one press, and after a second
    const char* pressedTwice;
};
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.method;
}

class SettingsSwitch : public MainMenuTest, public ::testing::WithParamInterface<SwitchCase> {
  protected:
    // What the switch controls, as 1 (its default) or 0.
    float effect(std::string_view key) {
        if (key == ProgressKeys::MusicOff)
            return AudioSystem::of(run.engine)->groupVolume("music");
        if (key == ProgressKeys::SoundOff)
            return AudioSystem::of(run.engine)->groupVolume("effects");
        return run.engine.input().invertVertical() ? 0.f : 1.f;
    }
};

TEST_P(SettingsSwitch, FlipsTheStoredChoiceTakesEffectAtOnceAndRecaptions) {
    const SwitchCase& c = GetParam();
    run.start();
    run.press(run.menu(), "SettingsButton");
    EXPECT_FLOAT_EQ(effect(c.key), 1);
    run.press(run.menu(), c.method);
    EXPECT_EQ(run.store().getInt(c.key), 1);
    EXPECT_FLOAT_EQ(effect(c.key), 0);
    EXPECT_EQ(caption(run, c.button), c.pressedOnce);
    run.press(run.menu(), c.method);
    EXPECT_EQ(run.store().getInt(c.key), 0);
    EXPECT_FLOAT_EQ(effect(c.key), 1);
    EXPECT_EQ(caption(run, c.button), c.pressedTwice);
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingsSwitch,
                         ::testing::Values(SwitchCase{"MusicButton", ProgressKeys::MusicOff, "Music Button",
                                                      "Music: Off", "Music: On"},
                                           SwitchCase{"SoundEffectsButton", ProgressKeys::SoundOff,
                                                      "Sound Effects Button", "Sound effects: Off",
                                                      "Sound effects: On"},
                                           SwitchCase{"InvertYButton", ProgressKeys::InvertY, "Invert Button",
                                                      "Invert steering: On", "Invert steering: Off"}));

// Two sprites give the button its image while on and while off; no sprites leave its image alone.
TEST_F(MainMenuTest, ASwitchWithTwoSpritesShowsTheFirstWhileOnAndTheSecondWhileOff) {
    run.start();
    run.menu().musicSprites = {TextureAsset{"star"}, TextureAsset{"lock"}};
    Image& music = *run.at("Settings Dialogue/Music Button").get<Image>();
    Image& effects = *run.at("Settings Dialogue/Sound Effects Button").get<Image>();
    effects.sprite.name = "gear";
    run.press(run.menu(), "SettingsButton");
    EXPECT_EQ(music.sprite.name, "star");
    run.press(run.menu(), "MusicButton");
    EXPECT_EQ(music.sprite.name, "lock");
    run.press(run.menu(), "SoundEffectsButton");
    EXPECT_EQ(effects.sprite.name, "gear");
}

// The choices live in the store: a restarted game on the same store plays with them from its first
// scene on.
TEST(MainMenuRuns, SettingsSurviveARestartOnTheSameStore) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("eyrie-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "progress.db";
    {
        FrontEndRun run(ProgressStore::open(file));
        run.start();
        for (const char* method : {"MusicButton", "SoundEffectsButton", "InvertYButton"})
            run.press(run.menu(), method);
    }
    {
        FrontEndRun run(ProgressStore::open(file));
        run.start();
        EXPECT_FLOAT_EQ(AudioSystem::of(run.engine)->groupVolume("music"), 0);
        EXPECT_FLOAT_EQ(AudioSystem::of(run.engine)->groupVolume("effects"), 0);
        EXPECT_TRUE(run.engine.input().invertVertical());
        run.press(run.menu(), "SettingsButton");
        EXPECT_EQ(run.text("Settings Dialogue/Music Button/Caption"), "Music: Off");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace eyrie::testing
