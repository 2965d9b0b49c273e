// The flying level manager in the real "GamePlay" scene: the level start and its time scale, the
// stored level and eagle, the pause menu's sound and ads, the completion by course steps, and the
// eagle placed back by restart and next.
#include <gtest/gtest.h>

#include "engine/art.h"
#include "engine/physics.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/FishScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LevelsData.h"
#include "game/flying/PlayerMove.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::CheckPoints;
using game::FishScript;
using game::LevelManagerScript;
using game::LevelsData;
using game::PlayerMove;
using game::ProgressKeys;

// Notes the time scale when it starts: created after the scene, it starts after the manager.
struct ScaleProbe : Component {
    float atStart = -1;
    void onStart() override { atStart = engine().clock().timeScale(); }
};

class LevelManagerTest : public GameplayRun {
  protected:
    LevelManagerScript* manager = nullptr;

    // Loads "GamePlay" with `level` stored; the manager's level start has not run yet.
    void load(int level, int mode = 0) {
        store().setInt(ProgressKeys::Level, level);
        store().setInt(ProgressKeys::Mode, mode);
        start("GamePlay");
        manager = LevelManagerScript::instance->get();
        ASSERT_NE(manager, nullptr);
    }
    void confirm() {
        engine.frame();
        manager->objectiveOkButton();
        placed = eagle();  // the frame after already flies the eagle on
        engine.frame();
    }
    Vec3 startPoint(int level) {
        return at("Levels/Level " + std::to_string(level) + "/StartPoint").transform().position();
    }
    Vec3 eagle() { return at("Player").transform().position(); }
    Vec3 placed{};
};

TEST_F(LevelManagerTest, TheLevelStartsAt1Point1ForItsFirstStepThenHoldsAt0UntilConfirmed) {
    load(3);
    auto& probe = engine.createEntity("Probe").add<ScaleProbe>();
    engine.frame();
    EXPECT_FLOAT_EQ(probe.atStart, 1.1f);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(shown("Levels/Level 3"));
    EXPECT_FALSE(shown("Levels/Level 2"));
    EXPECT_TRUE(shown("Canvas/Objective Panel"));
    EXPECT_TRUE(manager->playerAudioSource);
    const auto& requests = AdPlatform::of(engine)->primary().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().kind, "banner");

    engine.clock().setTimeScale(1);  // anything else that sets time is overruled on the next frame
    engine.runFrames(100);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FALSE(shown("Player"));
    confirm();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(manager->isGameStart);
    EXPECT_TRUE(shown("Player"));
    EXPECT_EQ(placed, startPoint(3));
    EXPECT_EQ(at("Player").transform().rotation(), at("Levels/Level 3/StartPoint").transform().rotation());
}

struct StoredLevelCase {
    int stored;
    int played;
    bool logged;
};
void PrintTo(const StoredLevelCase& c, std::ostream* out) {
    *out << "stored " << c.stored;
}

class StoredLevel : public LevelManagerTest, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredLevel, PlaysTheNearestLevelThatExistsAndSaysSoOnce) {
    const StoredLevelCase& c = GetParam();
    load(c.stored);
    engine.runFrames(3);
    EXPECT_EQ(manager->levelPrefs, c.played);
    EXPECT_TRUE(shown("Levels/Level " + std::to_string(c.played)));
    EXPECT_EQ(engine.log().count("is outside 1 to 10"), c.logged ? 1 : 0);
    EXPECT_EQ(store().getInt(ProgressKeys::Level), c.stored) << "the store is left as it was";
    confirm();
    EXPECT_EQ(placed, startPoint(c.played));
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevel,
                         ::testing::Values(StoredLevelCase{1, 1, false}, StoredLevelCase{10, 10, false},
                                           StoredLevelCase{0, 1, true}, StoredLevelCase{-3, 1, true},
                                           StoredLevelCase{11, 10, true}, StoredLevelCase{14, 10, true}));

TEST_F(LevelManagerTest, TheLevelStartCopiesThePickedEagleAndFishingModeHidesTheDropHint) {
    for (int mode : {0, 1}) {
        store().setInt(ProgressKeys::Eagle, 3);
        load(2, mode);
        at("Canvas/HUD/Drop Fish Hint").setActive(true);
        engine.frame();
        EXPECT_EQ(manager->eaglePrefs, 3);
        EXPECT_EQ(shown("Canvas/HUD/Drop Fish Hint"), mode == 0) << "mode " << mode;
    }
}

// Each level writes its own objective, and a course without prey words the catch hint its own way.
TEST_F(LevelManagerTest, EachLevelWritesItsObjectiveAndItsHint) {
    struct Case {
        int level;
        const char* objectiveStart;
        const char* hint;
    };
    for (const Case& c :
         {Case{1, "Fly through 3 checkpoints", "Follow the arrow through the golden rings"},
          Case{3, "Fly through 5 checkpoints, snatch a fish",
               "Dive at the gold ripple in the lake to snatch the fish"},
          Case{10, "Fly through 10 checkpoints", "Follow the arrow through the golden rings"}}) {
        load(c.level);
        engine.frame();
        EXPECT_EQ(text("Canvas/Objective Panel/Card/Heading"), "Level " + std::to_string(c.level));
        EXPECT_EQ(text("Canvas/Objective Panel/Card/Objective").rfind(c.objectiveStart, 0), 0u) << c.level;
        EXPECT_EQ(text("Canvas/HUD/Catch Fish Hint/Text"), c.hint) << c.level;
    }
}

TEST_F(LevelManagerTest, PauseSilencesAndStopsTimeAndResumeBringsBothBackWithAnInterstitial) {
    load(1);
    confirm();
    manager->PauseButton();
    EXPECT_FLOAT_EQ(listenerVolume(), 0);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(shown("Canvas/Pause Panel"));
    engine.runFrames(5);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    const int asked = interstitialsAsked();
    manager->ResumeButton();
    EXPECT_FLOAT_EQ(listenerVolume(), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_EQ(interstitialsAsked(), asked + 1);
}

// After completion pause only silences; the sound comes back through resume, restart or menu alone.
TEST_F(LevelManagerTest, PauseAfterCompletionOnlySilencesUntilResumeRestartOrMenu) {
    for (const char* leave : {"ResumeButton", "RestartBtn", "Menu"}) {
        load(1);
        confirm();
        manager->LevelCompleted();
        manager->PauseButton();
        EXPECT_FLOAT_EQ(listenerVolume(), 0);
        EXPECT_FLOAT_EQ(timeScale(), 1) << "the completion does not touch time";
        EXPECT_FALSE(shown("Canvas/Pause Panel"));
        manager->type()->method(leave)->call(*manager, Value());
        EXPECT_FLOAT_EQ(listenerVolume(), 1) << leave;
    }
}

TEST_F(LevelManagerTest, AllCheckpointsAndADeliveryCompleteTheLevelOnceOnTheNextFrame) {
    load(3);
    // A course of two checkpoints in the level's root.
    Entity& root = at("Levels/Level 3");
    manager->levels[2].checkPoints = {Ref<Entity>(&engine.createEntity("A", &root)),
                                      Ref<Entity>(&engine.createEntity("B", &root))};
    confirm();
    manager->count = 2;
    engine.frame();
    EXPECT_FALSE(manager->levelcomplete) << "the checkpoints alone do not complete the level";
    manager->count = 3;
    const std::size_t routines = engine.liveRoutineCount();
    engine.frame();
    EXPECT_TRUE(manager->levelcomplete);
    EXPECT_TRUE(shown("Player/Main Camera/Level Complete Camera"));
    EXPECT_FALSE(shown("Canvas/Player Controls"));
    EXPECT_FALSE(manager->playerAudioSource->enabled());
    engine.runFrames(30);
    EXPECT_EQ(engine.liveRoutineCount(), routines + 1) << "one completion sequence";
    engine.runSeconds(2.0);
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), 300);
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), "LevelComplete");
    EXPECT_TRUE(shown("Canvas/Results"));
}

// The completion wait counts real time, so it runs out while the game is frozen.
TEST_F(LevelManagerTest, TheCompletionWaitRunsOutWhileTimeIsFrozen) {
    load(5);
    confirm();
    manager->count = 5;
    manager->LevelCompleted();
    engine.clock().setTimeScale(0);
    engine.runSeconds(1.9);
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), "");
    engine.runSeconds(0.2);
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), 500);
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), "LevelComplete");
}

// The ten courses as the content lays them out: the checkpoint counts, prey in levels 3, 6 and 9,
// only the first ring switched on, and every ring and finish clear of the ground.
TEST_F(LevelManagerTest, TheTenCoursesHaveTheirRingsAndPreyWithAirUnderEveryRing) {
    const int rings[] = {3, 4, 5, 5, 6, 6, 7, 8, 8, 10};
    load(1);
    const Terrain* ground = at("World/Island").get<Terrain>();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(manager->levels.size(), 10u);
    for (int level = 1; level <= 10; ++level) {
        const LevelsData& course = manager->levels[static_cast<std::size_t>(level - 1)];
        ASSERT_EQ(course.checkPoints.size(), static_cast<std::size_t>(rings[level - 1])) << level;
        ASSERT_TRUE(course.finishPoint) << level;
        EXPECT_FALSE(course.finishPoint->activeSelf()) << level;
        const bool prey = level == 3 || level == 6 || level == 9;
        EXPECT_EQ(engine.findByPath("Levels/Level " + std::to_string(level) + "/Fish") != nullptr, prey)
            << level;
        std::vector<const Entity*> marks;
        for (const auto& ring : course.checkPoints) {
            ASSERT_TRUE(ring) << level;
            EXPECT_EQ(ring->activeSelf(), ring == course.checkPoints.front()) << level << " " << ring->name();
            marks.push_back(ring.get());
        }
        marks.push_back(course.finishPoint.get());
        for (const Entity* mark : marks) {
            const Vec3 p = mark->transform().position();
            EXPECT_GE(p.y - ground->heightAt(p.x, p.z), 20.f) << "level " << level << " " << mark->name();
        }
    }
}

// The first ring starts while the camera rig waits behind the objective panel; it still turns to the camera
// once the player has confirmed, as every later ring does.
TEST_F(LevelManagerTest, TheFirstRingTurnsToTheCameraOnceTheLevelStarts) {
    load(1);
    const LevelsData& course = manager->levels[0];
    ASSERT_FALSE(course.checkPoints.empty());
    Entity& ring = *course.checkPoints.front();
    ring.transform().setRotation(quatFromEuler({0, 90, 0}));  // facing well away from the camera
    confirm();
    engine.runSeconds(4);
    const Entity& camera = at("Player/Main Camera");
    const Vec3 goal = glm::normalize(ring.transform().position() - camera.transform().position());
    EXPECT_LT(glm::length(ring.transform().forward() - goal), 0.2f) << "it trails a moving camera a little";
}

// The eagle's ball delivers as soon as it touches a side of the nest's tall volume, its centre still
// outside; the fish it lets go must still end in the nest, not fall past it out of the world.
TEST_F(LevelManagerTest, AFishDeliveredFromTheSideOfTheNestEndsInTheNest) {
    load(3);
    confirm();
    at("Player/Main Camera").get<PlayerMove>()->setEnabled(false);  // the eagle stays where it is put
    Entity& eagle = at("Player/Main Camera/Eagle");
    auto putEagleAt = [&](const Vec3& place) {
        Transform& rig = at("Player").transform();
        rig.setPosition(rig.position() + place - eagle.transform().position());
        engine.runFrames(10);  // slow motion after the catch steps once every five frames
    };
    const CheckPoints* course = CheckPoints::instance->get();
    ASSERT_NE(course, nullptr);
    putEagleAt(at("Levels/Level 3/Fish").transform().position());
    ASSERT_TRUE(course->isCatchPrey) << "caught";

    Entity& nest = at("World/Nest");
    const Aabb column = nest.get<BoxCollider>()->bounds();
    const float reach = eagle.get<SphereCollider>()->worldShape().radius;
    putEagleAt(column.max + Vec3(0, 100, 0));  // clear of everything first
    putEagleAt(
        {column.max.x + 0.8f * reach, (column.min.y + column.max.y) / 2, nest.transform().position().z});
    ASSERT_FALSE(course->isCatchPrey) << "delivered from the side";

    putEagleAt(column.max + Vec3(0, 100, 0));
    engine.runSeconds(4);
    const auto drops = engine.findAll<FishScript>();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_LT(glm::distance(drops[0]->transform().position(), nest.child(0)->transform().position()), 0.1f);
    EXPECT_FALSE(nest.child(1)->activeSelf()) << "the drop marker is hidden";
}

TEST_F(LevelManagerTest, RestartAndNextPutTheEagleBackAtTheStartBeforeTheSceneIsReplaced) {
    for (bool next : {false, true}) {
        load(6);
        confirm();
        at("Player").transform().setPosition({1, 2, 3});
        manager->levelcomplete = true;
        next ? manager->Next() : manager->RestartBtn();
        EXPECT_EQ(eagle(), startPoint(6));
        EXPECT_FALSE(manager->levelcomplete);
        EXPECT_TRUE(shown("Canvas/Loading"));
        EXPECT_EQ(text("Canvas/Loading/Percentage"), "0 %");
        EXPECT_EQ(frameUntilSceneChanges(), "GamePlay");
        EXPECT_EQ(store().getInt(ProgressKeys::Level), next ? 7 : 6);
    }
}

}  // namespace
}  // namespace eyrie::testing
