// A run of the game with a small front end built in code and registered as "MainMenu" over whatever
// the content holds: the main menu, mode selection and both level selections as panel and script
// pairs, the exit and settings dialogs (their first child pops in), the loading panel (a 0..100
// slider and its text) and the ad service. "GamePlay" and "FishingGameplay" are bare stand-ins, so a
// level load ends quickly. Everything else is as in the game: every type and module installed, the
// real build settings, ads held until delivered, a platform that records links and quits.
//
// A plain class rather than a test fixture, so a test can end a run and start a new one (the game
// restarted) on the same progress store file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/frontend/LevelSelectionFish.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/ModeSelection.h"
#include "game/services/AdsPluginScript.h"
#include "tests/game/support/scene_maker.h"

namespace eyrie::testing {

class FrontEndRun {
  public:
    Engine engine{{.echoLog = false}};
    int levelButtons = 10;  // per level selection, read when "MainMenu" is built

    explicit FrontEndRun(std::unique_ptr<ProgressStore> progress = ProgressStore::inMemory()) {
        app::prepareEngine(engine, AudioOutput::Silent);
        installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        std::vector<std::string> errors;
        if (app::setUpScenes(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "content", errors).empty())
            throw std::runtime_error("the content cannot be read");
        installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
        engine.setStore(std::move(progress));
        engine.registerScene("MainMenu", [this](Engine& e, auto& roots, auto&) {
            build(e, roots);
            return true;
        });
        for (const char* scene : {"GamePlay", "FishingGameplay"})
            engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
    }

    ProgressStore& store() { return engine.store(); }

    // Loads the front end and runs its first frame (the main menu's start-up step).
    void start() {
        std::vector<std::string> errors;
        if (!engine.loadSceneNow("MainMenu", &errors))
            throw std::runtime_error("MainMenu does not load: " + (errors.empty() ? "" : errors.front()));
        engine.frame();
    }

    // The object at a path from its root, active or not.
    Entity& at(std::string_view path) {
        Entity* found = engine.findByPath(path);
        if (!found)
            throw std::runtime_error("no object at " + std::string(path));
        return *found;
    }
    bool shown(std::string_view path) { return at(path).activeInHierarchy(); }
    std::string text(std::string_view path) {
        const Label* label = at(path).get<Label>();
        return label ? label->text : "<no label>";
    }

    game::MainMenuScript& menu() { return *at("MMenuScript").get<game::MainMenuScript>(); }
    game::ModeSelection& modes() { return *at("Mode Selection Script").get<game::ModeSelection>(); }
    game::LevelSelectionScript& flying() {
        return *at("Level Selection Script").get<game::LevelSelectionScript>();
    }
    game::LevelSelectionFish& fishing() {
        return *at("Level Selection Fish Script").get<game::LevelSelectionFish>();
    }

    // A reflected operation, as a content button calls it.
    void press(Component& screen, std::string_view method, const Value& argument = {}) {
        const MethodInfo* info = screen.type()->method(method);
        if (!info)
            throw std::runtime_error("no method " + std::string(method));
        info->call(screen, argument);
    }

    // Ads are held, so every interstitial asked for finds none ready and says so.
    int interstitialsAsked() { return engine.log().count("Interstitial is not ready yet"); }
    const Slider& bar() { return *at("Loading/Bar").get<Slider>(); }
    std::string percentage() { return text("Loading/Percentage"); }
    std::vector<std::string> openedUrls() { return Platform::of(engine)->openedUrls(); }

    // The path of a level selection's parts: "Level Selection" or "Level Selection Fish".
    static std::string levelButton(std::string_view screen, int level) {
        return std::string(screen) + " Panel/Levels/Level " + std::to_string(level);
    }
    bool lockShown(std::string_view screen, int level) { return shown(levelButton(screen, level) + "/Lock"); }

  private:
    void build(Engine& e, std::vector<std::unique_ptr<Entity>>& roots) {
        SceneMaker make(e, roots);
        // A dialog whose first child pops in.
        auto dialog = [&](const std::string& name) -> Entity& {
            Entity& d = make(name, nullptr, false);
            make("Card", &d).add<PopInTween>();
            return d;
        };
        auto button = [&](const std::string& name, Entity& parent) -> Button& {
            Entity& b = make(name, &parent);
            b.add<Image>();
            make("Caption", &b).add<Label>();
            return b.add<Button>();
        };

        make("Ad Service").add<game::AdsPluginScript>();

        Entity& loading = make("Loading", nullptr, false);
        Slider& slider = make("Bar", &loading).add<Slider>();
        slider.setMaxValue(100);
        slider.setWholeNumbers(true);
        Label& percentage = make("Percentage", &loading).add<Label>();

        Entity& mainMenuPanel = make("Main Menu Panel");
        Label& total = make("Total", &mainMenuPanel).add<Label>();
        Entity& modePanel = make("Mode Selection Panel", nullptr, false);
        Entity& exitDialogue = dialog("Exit Dialogue");
        Entity& settings = dialog("Settings Dialogue");
        Button& music = button("Music Button", settings);
        Button& effects = button("Sound Effects Button", settings);
        Button& invert = button("Invert Button", settings);

        Entity& menuScript = make("MMenuScript");
        Entity& modeScript = make("Mode Selection Script", nullptr, false);

        // Both level selections: their panels with the level buttons (a lock icon first on each) and
        // the locked-level panel, and their script objects.
        auto levelSelection = [&](const std::string& screen, auto& component) {
            Entity& panel = make(screen + " Panel", nullptr, false);
            Entity& levels = make("Levels", &panel);
            for (int n = 1; n <= levelButtons; ++n) {
                Entity& b = make("Level " + std::to_string(n), &levels);
                make("Lock", &b);
                component.levelButton.push_back(&b.add<Button>());
            }
            Entity& locked = make("Locked Level Panel", &panel, false);
            make("Card", &locked).add<PopInTween>();
            component.loading = &loading;
            component.loadingbar = &slider;
            component.loadingPercentageText = &percentage;
            component.lockLevelPanel = &locked;
            component.levelSelectionPanel = &panel;
            component.modeSelectionScript = &modeScript;
            component.modeSelectionPanel = &modePanel;
            return &panel;
        };
        Entity& flyingScript = make("Level Selection Script", nullptr, false);
        auto& flyingScreen = flyingScript.add<game::LevelSelectionScript>();
        Entity* flyingPanel = levelSelection("Level Selection", flyingScreen);
        flyingScreen.levelSelectionScript = &flyingScript;
        Entity& fishScript = make("Level Selection Fish Script", nullptr, false);
        auto& fishScreen = fishScript.add<game::LevelSelectionFish>();
        Entity* fishPanel = levelSelection("Level Selection Fish", fishScreen);
        fishScreen.levelSelectionScript = &fishScript;

        auto& modes = modeScript.add<game::ModeSelection>();
        modes.levelSelectionScript = &flyingScript;
        modes.levelSelectionPanel = flyingPanel;
        modes.levelSelectionFishScript = &fishScript;
        modes.levelSelectionFishPanel = fishPanel;
        modes.modeSelectionScript = &modeScript;
        modes.modeSelectionPanel = &modePanel;
        modes.mainMenuScript = &menuScript;
        modes.mainMenuPanel = &mainMenuPanel;
        modes.loading = &loading;
        modes.loadingbar = &slider;
        modes.loadingPercentageText = &percentage;

        auto& menu = menuScript.add<game::MainMenuScript>();
        menu.MainMenuPanel = &mainMenuPanel;
        menu.modeSelectionPanel = &modePanel;
        menu.MMenuScript = &menuScript;
        menu.modeSelectionScript = &modeScript;
        menu.Loading = &loading;
        menu.loadingbar = &slider;
        menu.loadingPercentageText = &percentage;
        menu.ExitDialogue = &exitDialogue;
        menu.settingsDialogue = &settings;
        menu.totalEarningTxt = &total;
        menu.musicBtn = &music;
        menu.soundEffectsBtn = &effects;
        menu.invertYBtn = &invert;
    }
};

}  // namespace eyrie::testing
