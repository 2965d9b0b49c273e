// The level manager of a fishing scene as the shared screens and handlers see it: the results screen
// shows the fish manager's figures and puts its eagle back, the crash and the area limit fail the
// fishing level (not once it is complete), and a scene with no manager, even right after a flying
// one, fails nothing and shows zeros.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/flying/LevelLimits.h"
#include "game/flying/LifeControl.h"
#include "game/services/SceneLevelManager.h"
#include "tests/game/fishing/fishing_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::FinalGameOver;
using game::LevelLimits;
using game::LifeControl;
using game::ProgressKeys;
using game::SceneLevelManager;

class SceneLevelManagerTest : public FishingRun {
  protected:
    void withCrashHandlers() {
        eagle().add<LifeControl>();
        eagle().add<LevelLimits>();
    }
    // A solid block tagged `tag` (a trigger volume for "Limits") 200 m off, for the eagle to fly into.
    Vec3 volume(const std::string& tag) {
        const Vec3 centre(200, 50, 200);
        Entity& e = engine.createEntity(tag + " Volume");
        e.setTag(tag);
        e.transform().setPosition(centre);
        auto& box = e.add<BoxCollider>();
        box.size = {20, 20, 20};
        box.isTrigger = tag == "Limits";
        return centre;
    }
    bool failed() { return shown("Canvas/Level Failed"); }
};

TEST_F(SceneLevelManagerTest, TheResultsScreenShowsTheFishManagersScoreAndCatchAndPlacesItsEagle) {
    store().setInt(ProgressKeys::TotalEarning, 100);
    load(2);
    engine.frame();
    flyTo(fish(2, 0).transform().position());
    flyTo(fish(2, 1).transform().position());
    manager->LevelCompleted();
    engine.runSeconds(2.1);
    ASSERT_TRUE(shown("Canvas/Results"));
    EXPECT_EQ(text("Canvas/Results/Score Text"), "20");
    EXPECT_EQ(text("Canvas/Results/Counter Text"), "2");
    EXPECT_EQ(store().getInt(ProgressKeys::TotalEarning), 600);
    EXPECT_EQ(store().getInt(ProgressKeys::UnlockedLevel1), 0) << "level 2 was not the highest unlocked";

    eagle().transform().setPosition({1, 2, 3});
    at("Canvas/Results").get<FinalGameOver>()->Next();
    EXPECT_EQ(eagle().transform().position(), startPoint(2));
    EXPECT_EQ(store().getInt(ProgressKeys::Level), 3);
    const Ref<game::FishHuntingLevelManager> before(manager);
    engine.runFrames(30);
    EXPECT_FALSE(before) << "the fishing scene was loaded again";
    EXPECT_EQ(engine.activeSceneName(), "FishingGameplay");
}

struct FailCase {
    const char* tag;
    bool complete;
    bool fails;
};
void PrintTo(const FailCase& c, std::ostream* out) {
    *out << c.tag << (c.complete ? " complete" : "");
}

class FishingCrash : public SceneLevelManagerTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FishingCrash, FailsTheFishingLevelUnlessItIsComplete) {
    const FailCase& c = GetParam();
    load(2);
    withCrashHandlers();
    engine.frame();
    manager->levelcomplete = c.complete;
    eagle().transform().setPosition(volume(c.tag));
    for (int i = 0; i < 6 * 60 && !failed(); ++i)
        engine.frame();
    EXPECT_EQ(failed(), c.fails);
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), c.fails ? "LevelFailed" : "");
}

INSTANTIATE_TEST_SUITE_P(Volumes, FishingCrash,
                         ::testing::Values(FailCase{"Terrain", false, true}, FailCase{"Limits", false, true},
                                           FailCase{"Terrain", true, false}, FailCase{"Limits", true, false}),
                         [](const auto& info) {
                             return std::string(info.param.tag) +
                                    (info.param.complete ? "Complete" : "Playing");
                         });

// A flying level's manager left behind by the previous scene is no manager of this one.
TEST_F(SceneLevelManagerTest, WithNoManagerInTheSceneNothingFailsAndTheResultsShowZeros) {
    store().setInt(ProgressKeys::Level, 1);
    start("GamePlay");
    engine.frame();
    ASSERT_NE(SceneLevelManager::current(), nullptr);

    withManager = false;
    load(2);
    withCrashHandlers();
    engine.frame();
    EXPECT_EQ(SceneLevelManager::current(), nullptr);
    eagle().transform().setPosition(volume("Terrain"));
    engine.runFrames(5);
    eagle().transform().setPosition(volume("Limits") + Vec3(0, 0, 1));
    engine.runSeconds(6);
    EXPECT_FALSE(failed());
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), "");

    store().setText(ProgressKeys::GameOver, ProgressKeys::LevelComplete);
    at("Canvas/Results").setActive(true);
    engine.frame();
    EXPECT_EQ(text("Canvas/Results/Score Text"), "0");
    EXPECT_EQ(text("Canvas/Results/Counter Text"), "0");
}

}  // namespace
}  // namespace eyrie::testing
