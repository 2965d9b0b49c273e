// A headless run of the game's real content for game tests: every type and module installed, the
// content folder attached, an in-memory progress store, ads held until the test delivers them and
// the platform recording links. `start` loads a scene with the store as the test set it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"

namespace eyrie::testing {

class GameplayRun : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};

    void SetUp() override {
        app::prepareEngine(engine, AudioOutput::Silent);
        installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        std::vector<std::string> errors;
        ASSERT_FALSE(
            app::setUpScenes(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "content", errors).empty());
        installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
        engine.setStore(ProgressStore::inMemory());
    }

    ProgressStore& store() { return engine.store(); }

    void start(std::string_view scene) {
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadSceneNow(scene, &errors)) << (errors.empty() ? "" : errors.front());
    }

    // The object at a path from its root, active or not; fails the test when there is none.
    Entity& at(std::string_view path) {
        Entity* found = engine.findByPath(path);
        EXPECT_NE(found, nullptr) << "no object at " << path;
        if (!found)
            throw std::runtime_error("no object at " + std::string(path));
        return *found;
    }
    bool shown(std::string_view path) { return at(path).activeInHierarchy(); }
    std::string text(std::string_view path) {
        const Label* label = at(path).get<Label>();
        return label ? label->text : "<no label>";
    }
    float timeScale() { return engine.clock().timeScale(); }
    float listenerVolume() { return AudioSystem::of(engine)->listenerVolume(); }
    // Ads are held in these runs, so every interstitial asked for finds none ready and says so.
    int interstitialsAsked() { return engine.log().count("Interstitial is not ready yet"); }

    // Frames until the active scene is another one (at most `limit`); the scene's name then.
    std::string frameUntilSceneChanges(int limit = 30) {
        const std::string before = engine.activeSceneName();
        for (int i = 0; i < limit && engine.activeSceneName() == before; ++i)
            engine.frame();
        return engine.activeSceneName();
    }
};

}  // namespace eyrie::testing
