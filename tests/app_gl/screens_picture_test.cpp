// Every screen that says more than it did, drawn at 1280x720 the way a scenario's screenshot draws
// it: the splash, the results after a completion and after a crash, the eagle dialogs, eagle
// selection's title, the horizon marker in a steep climb and a link's toast. Each new text must be
// on its label (or in the toast) and visibly drawn: the label's rectangle in the picture holds text
// pixels that stand out from its background, and a title on the sky is white, not yellow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/engine_modules.h"
#include "app/scenario/runner.h"
#include "app/scenes.h"
#include "app/windowed_run.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "tests/app_gl/picture_support.h"

namespace eyrie::app {
namespace {

namespace fs = std::filesystem;

struct ScreenCase {
    const char* name;
    const char* scene;
    std::string script;              // run from the scene's start; the picture is taken after its last line
    std::vector<std::string> texts;  // each on an active label (a part of its text) and drawn
    std::string toast = {};          // the toast on screen, when there should be one
    std::string whiteText = {};      // a text that must be drawn white, with no yellow in its rectangle
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kFly = "frames 2\nclick \"Canvas/Objective Panel/Card/Ok Button\"\nframes 30\n";
const std::string kOpenEagles =
    "frames 5\nclick \"Canvas/Main Menu Panel/Eagles Button\"\nframes 40\n"
    "call EagleSelection.RightFun\nframes 2\ncall EagleSelection.NextBtnFun\nframes 30\n";

class ScreensPicture : public PictureTest<::testing::TestWithParam<ScreenCase>> {
  protected:
    const char* folderPrefix() const override { return "screens"; }

    // The label showing `text` (a part of its text), active, or null.
    static const Label* labelWith(Engine& engine, const std::string& text) {
        for (const Label* label : engine.findAll<Label>(false))
            if (label->entity().activeInHierarchy() && label->text.find(text) != std::string::npos)
                return label;
        return nullptr;
    }

    // Pixels of the label's rectangle that stand well apart from the rectangle's average: its text.
    static int textPixels(const Picture& picture, const Label& label) {
        const Rect2D rect = label.entity().get<UiRect>()->screenRect();
        const int x0 = std::max(0, static_cast<int>(rect.min.x)),
                  y0 = std::max(0, static_cast<int>(rect.min.y));
        const int x1 = std::min(picture.width, static_cast<int>(rect.max().x));
        const int y1 = std::min(picture.height, static_cast<int>(rect.max().y));
        auto brightness = [&](int x, int y) {
            const Picture::Rgb p = picture.fromBottom(x, y);
            return (p.r + p.g + p.b) / 3;
        };
        long sum = 0, count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++count)
                sum += brightness(x, y);
        if (count == 0)
            return 0;
        const long mean = sum / count;
        int standing = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                standing += std::abs(brightness(x, y) - mean) > 60;
        return standing;
    }
};

TEST_P(ScreensPicture, ShowTheirNewTextsAt1280x720) {
    const ScreenCase& c = GetParam();
    Engine engine({.echoLog = false});
    prepareEngine(engine, AudioOutput::Silent);
    installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    std::vector<std::string> errors;
    ASSERT_FALSE(setUpScenes(engine, installedContentFolder(), errors).empty());
    installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
    engine.setStore(ProgressStore::inMemory());
    engine.setScreenSize({1280, 720});
    const std::string script = "screen 1280 720\n" + c.script;
    ScenarioSettings settings;
    settings.startScene = c.scene;
    const auto failure = runScenario(engine, script, settings);
    ASSERT_FALSE(failure.has_value()) << failure->describe();

    const fs::path file = dir_ / (std::string(c.name) + ".png");
    ASSERT_EQ(scenarioScreenshots()(engine, file.string()), std::nullopt);
    const Picture picture = loadPicture(file);
    ASSERT_TRUE(picture.pixels);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    for (const std::string& text : c.texts) {
        SCOPED_TRACE(text);
        const Label* label = labelWith(engine, text);
        ASSERT_NE(label, nullptr) << "no active label shows it";
        EXPECT_GT(textPixels(picture, *label), 150) << "its rectangle shows no text";
    }
    if (!c.whiteText.empty()) {
        const Label* label = labelWith(engine, c.whiteText);
        ASSERT_NE(label, nullptr);
        const Rect2D rect = label->entity().get<UiRect>()->screenRect();
        int white = 0, yellow = 0;
        for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y) {
            for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x) {
                const Picture::Rgb p = picture.fromBottom(x, y);
                white += p.r > 220 && p.g > 220 && p.b > 220;
                yellow += p.r > 200 && p.g > 150 && p.b < 120;
            }
        }
        EXPECT_GT(white, 500);
        EXPECT_EQ(yellow, 0);
    }
    if (!c.toast.empty()) {
        const ToastPlugin::Shown* shown = ToastPlugin::instance(engine)->current();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, c.toast);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreensPicture,
    ::testing::Values(
        ScreenCase{"Splash", "Splash", "seconds 1.6\n", {"EYRIE", "Fly the island. Hunt. Earn your wings."}},
        ScreenCase{
            "ResultsComplete",
            "GamePlay",
            "store int Level 3\nstore int mode 0\nstore int UnlockedLevel 3\nstore int TotalEarning 1200\n"
            "scene GamePlay\n" +
                kFly +
                "set LevelManagerScript.count 5\ncall LevelManagerScript.LevelCompleted\nseconds 2.5\n"
                "call FinalGameOver.Rateuslater\nframes 2\n",
            {"Level 3", "Level 4 unlocked", "Total earnings 1700$", "Earned", "Added to your total"}},
        ScreenCase{
            "ResultsCrash",
            "GamePlay",
            "store int Level 2\nstore int mode 0\nstore int UnlockedLevel 2\nstore int TotalEarning 1200\n"
            "scene GamePlay\n" +
                kFly + "set Body@Player.position (0, -40, 0)\nframes 4\n",
            {"You hit the ground", "Level 2", "Total earnings 1200$"}},
        ScreenCase{"BuyDialog",
                   "MainMenu",
                   "store int TotalEarning 1500\nscene MainMenu\n" + kOpenEagles,
                   {"Buy the Golden eagle?", "1000$ comes out of your 1500$ earnings."}},
        ScreenCase{"NotEnoughDialog",
                   "MainMenu",
                   "store int TotalEarning 400\nscene MainMenu\n" + kOpenEagles,
                   {"You need 600$ more for the Golden eagle."}},
        ScreenCase{"EagleSelectionTitle",
                   "MainMenu",
                   "scene MainMenu\nframes 5\nclick \"Canvas/Main Menu Panel/Eagles Button\"\nframes 40\n",
                   {"Choose your eagle"},
                   "",
                   "Choose your eagle"},
        ScreenCase{
            "SteepClimb",
            "GamePlay",
            "store int Level 1\nstore int mode 0\nscene GamePlay\n" + kFly + "axis Vertical 1\nframes 25\n",
            {"Horizon below"}},
        ScreenCase{"LinkToast",
                   "MainMenu",
                   "scene MainMenu\nframes 5\ncall MainMenuScript.RateUsButton\nframes 20\n",
                   {"Play"},
                   "Opened the game's store page"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::app
