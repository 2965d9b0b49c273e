// The free flight's pickups on a small scene: the four kinds in their order with their points, sounds
// and volumes on the camera's source, the flags they set, the 14 and 15 comparisons with the running
// index at the moment of collection, what each removes, and "Player" as the only tag that collects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine_modules.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/Points.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::GameLogic;
using game::Points;

constexpr float kTone = 0.5f;  // every pickup sound is a flat tone at this level

bool emptyScene(Engine&, std::vector<std::unique_ptr<Entity>>&, std::vector<std::string>&) {
    return true;
}

class PointsTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    GameLogic* logic = nullptr;
    Collider* player = nullptr;
    Collider* stranger = nullptr;
    std::vector<float> heard;

    void SetUp() override {
        app::prepareEngine(engine, AudioOutput::Silent);
        AudioSystem& audio = *AudioSystem::of(engine);
        for (const char* name : {"test-get", "test-feather", "test-turbo"})
            audio.addClip(SoundClip::make(name, std::vector<float>(2400, kTone)));
        engine.registerScene("Pickups", emptyScene);
        ASSERT_TRUE(engine.loadSceneNow("Pickups"));

        Entity& camera = engine.createEntity("Main Camera");
        camera.add<SoundSource>();
        logic = &camera.add<GameLogic>();
        logic->setEnabled(false);  // only its fields take part here
        logic->GetPoints = SoundAsset{"test-get"};
        logic->GotFeather = SoundAsset{"test-feather"};

        Entity& eagle = engine.createEntity("Eagle");
        eagle.setTag("Player");
        player = &eagle.add<SphereCollider>();
        Entity& other = engine.createEntity("Rival");
        other.setTag("Untagged");
        stranger = &other.add<SphereCollider>();
    }

    // A pickup of the given flags under a parent object, as the scene lays them out.
    Points& pickup(bool gold, bool green, bool radial) {
        Entity& parent = engine.createEntity("Parent " + std::to_string(made_));
        Entity& self = engine.createEntity("Pickup " + std::to_string(made_++), &parent);
        Points& points = self.add<Points>();
        points.gold_bonus = gold;
        points.green_bonus = green;
        points.radial_target = radial;
        points.TB_sound = SoundAsset{"test-turbo"};
        engine.frame();  // its start-up finds the camera
        return points;
    }
    float loudest() {
        heard.clear();
        AudioSystem::of(engine)->setCapture(&heard);
        engine.frame();
        AudioSystem::of(engine)->setCapture(nullptr);
        return heard.empty() ? 0 : *std::max_element(heard.begin(), heard.end());
    }

  private:
    int made_ = 0;
};

struct Kind {
    const char* name;
    bool gold, green, radial;
    float points;  // added to the run's points
    float volume;  // of its sound on the camera's source
    bool removesParent, removesSelf, hidesParent;
};

class PickupKinds : public PointsTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(PickupKinds, GiveTheirPointsSoundAndFlagsAndRemoveWhatTheyShould) {
    const Kind& k = GetParam();
    logic->ch_idx = 3;
    logic->Checkpoint_spawn = false;
    Points& points = pickup(k.gold, k.green, k.radial);
    Entity& self = points.entity();
    Entity& parent = *self.parent();
    const Ref<Entity> selfRef(&self), parentRef(&parent);

    points.onTriggerEnter(*player);
    EXPECT_FLOAT_EQ(logic->Equ_Points, k.points);
    EXPECT_NEAR(loudest(), kTone * k.volume, 1e-3f);
    EXPECT_EQ(logic->GoldBonus, k.gold);
    EXPECT_EQ(logic->Checkpoint_spawn, k.gold);
    EXPECT_EQ(logic->turbo, k.green);
    EXPECT_FLOAT_EQ(logic->TimeBonus, k.gold || k.green ? 5 : 0);
    EXPECT_FLOAT_EQ(logic->Feather_left, k.gold || k.green || k.radial ? 8 : 7);
    EXPECT_EQ(logic->Checkpoint_time_spawn, k.radial);
    EXPECT_FALSE(logic->EndedExploring);
    EXPECT_FALSE(logic->ShowEnding);

    EXPECT_EQ(!parentRef, k.removesParent);
    EXPECT_EQ(!selfRef, k.removesParent || k.removesSelf);
    if (parentRef) {
        EXPECT_EQ(parent.activeSelf(), !k.hidesParent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PickupKinds,
    ::testing::Values(Kind{"GoldCheckpoint", true, false, false, 500, 0.4f, true, false, false},
                      Kind{"BlueFeather", false, false, false, 300, 0.3f, false, true, false},
                      Kind{"TurboPickup", false, true, false, 100, 1.0f, false, true, false},
                      Kind{"RaceTarget", false, false, true, 0, 0.3f, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointsTest, TheLastCheckpointAndTheLastTargetAreToldByTheRunningIndexWhenCollected) {
    struct Case {
        bool gold;
        std::int32_t index;
        bool ends;
    };
    for (const Case& c : {Case{true, 13, false}, Case{true, 14, true}, Case{true, 15, false},
                          Case{false, 14, false}, Case{false, 15, true}, Case{false, 16, false}}) {
        logic->EndedExploring = false;
        logic->ShowEnding = false;
        logic->ch_idx = c.index;
        pickup(c.gold, false, !c.gold).onTriggerEnter(*player);
        EXPECT_EQ(c.gold ? logic->EndedExploring : logic->ShowEnding, c.ends)
            << (c.gold ? "checkpoint" : "target") << " at index " << c.index;
        EXPECT_FALSE(c.gold ? logic->ShowEnding : logic->EndedExploring);
    }
}

TEST_F(PointsTest, OnlyThePlayerCollectsAndSeveralFlagsRunSeveralKindsInOrder) {
    Points& gold = pickup(true, false, false);
    gold.onTriggerEnter(*stranger);
    EXPECT_FLOAT_EQ(logic->Equ_Points, 0);
    EXPECT_FALSE(logic->GoldBonus);

    // Gold and turbo at once: 500 then 100, and the turbo's clock after the gold one (both 5).
    Points& both = pickup(true, true, false);
    both.onTriggerEnter(*player);
    EXPECT_FLOAT_EQ(logic->Equ_Points, 600);
    EXPECT_FLOAT_EQ(both.Equ_Points, 100);  // the last kind run wrote it last
    EXPECT_TRUE(logic->GoldBonus);
    EXPECT_TRUE(logic->turbo);
}

}  // namespace
}  // namespace eyrie::testing
