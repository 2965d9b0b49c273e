// The window benchmark's cases set up on the real content: a flight is under way with the autopilot
// at the level asked for, and the shop is the one on screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/play_benchmark.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "game/flying/LevelManagerScript.h"

namespace eyrie::app {
namespace {

// Prepares benchmark cases on a silent engine and checks the state they leave: open panels, flight
// level, autopilot and camera. SetUp readies the engine with the game's content, then a test calls
// preparePlayCase with a scene and a view, where no result means success. One engine serves
// several cases in a test, so a case must also undo what the one before it left. The last test
// uses other content and builds an engine per world.
class PlayCaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prepareEngine(engine, AudioOutput::Silent);
        installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        std::vector<std::string> errors;
        // No scenes means that the content failed to load. The assertion then ends the setup, and
        // GoogleTest skips the test body.
        ASSERT_FALSE(
            setUpScenes(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "content", errors).empty());
        installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
        // Saved progress on the machine is neither read nor changed.
        engine.setStore(ProgressStore::inMemory());
        Autopilot::install(engine);
    }

    // A path that finds no object counts as inactive.
    bool active(const char* path) {
        Entity* e = engine.findByPath(path);
        return e && e->activeInHierarchy();
    }

    Engine engine{{.echoLog = false}};
};

TEST_F(PlayCaseTest, AFlightIsUnderWayAtLevelTenWithTheAutopilotAndTheObjectiveClosed) {
    ASSERT_EQ(preparePlayCase(engine, {"GamePlay", "flight"}), std::nullopt);
    // Fetched after the case is prepared, because loading the scene creates the manager.
    const auto* manager = game::LevelManagerScript::instance->get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->levelPrefs, kFlightLevel);
    EXPECT_FALSE(active("Canvas/Objective Panel"));
    EXPECT_TRUE(Autopilot::of(engine)->engaged());
    EXPECT_EQ(engine.clock().timeScale(), 1.f);

    // The next case starts from its own scene with the pilot let go.
    ASSERT_EQ(preparePlayCase(engine, {"MainMenu", "shop"}), std::nullopt);
    EXPECT_FALSE(Autopilot::of(engine)->engaged());
    EXPECT_TRUE(active("Canvas/Eagle Selection Panel"));
    EXPECT_FALSE(active("Canvas/Main Menu Panel"));
}

TEST_F(PlayCaseTest, ASceneAsItLoadsIsLeftAsItIsAndAnUnknownSceneSaysSo) {
    ASSERT_EQ(preparePlayCase(engine, {"GamePlay", ""}), std::nullopt);
    // With no view named, the objective panel stays open, whereas the flight view closes it.
    EXPECT_TRUE(active("Canvas/Objective Panel"));
    EXPECT_FALSE(Autopilot::of(engine)->engaged());
    EXPECT_NE(preparePlayCase(engine, {"Nowhere", ""}), std::nullopt);
}

// The benchmark worlds have no eagle: their camera flies its clip, and stands still as it loads.
TEST(BenchWorlds, AFlightFliesTheCameraAlongItsClipAndTheSceneAsItLoadsStandsStill) {
    for (const char* scene : {"Island", "Islands16"}) {
        SCOPED_TRACE(scene);
        Engine engine{{.echoLog = false}};
        prepareEngine(engine, AudioOutput::Silent);
        installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        std::vector<std::string> errors;
        ASSERT_FALSE(
            setUpScenes(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "bench/worlds", errors).empty());
        engine.setStore(ProgressStore::inMemory());
        Autopilot::install(engine);
        ASSERT_EQ(preparePlayCase(engine, {scene, ""}), std::nullopt);
        const Vec3 still = engine.findByPath("Camera")->transform().position();
        engine.runFrames(10);
        // Exact equality is intended: a camera that stands still must not drift at all.
        EXPECT_EQ(engine.findByPath("Camera")->transform().position(), still);

        ASSERT_EQ(preparePlayCase(engine, {scene, "flight"}), std::nullopt);
        EXPECT_FALSE(Autopilot::of(engine)->engaged());
        // Measured after the case is prepared, so the distance counts only the 30 frames that
        // follow, not a jump to the start of the clip.
        const Vec3 before = engine.findByPath("Camera")->transform().position();
        engine.runFrames(30);
        EXPECT_GT(glm::distance(engine.findByPath("Camera")->transform().position(), before), 20.f);
    }
}

}  // namespace
}  // namespace eyrie::app
