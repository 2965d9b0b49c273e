/*
 * Moves small sphere scenes a physics step at a time and checks the exact lines the probes write,
 * so both the calls and their order are pinned. Entities are placed first, step() lets the world
 * compare this step's overlaps with the last one's, and journal.take() hands back the lines
 * written since the previous take. A test that cares about a later step therefore takes and drops
 * the earlier lines first. Later tests remove volumes in mid overlap, act from inside handlers,
 * slow the clock and install the world late.
 */
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using Triggers = PhysicsTest;

TEST_F(Triggers, EnterThenStayOnEveryStepThenExitOnLeaving) {
    ball("zone", {0, 0, 0}, 1.f, true);
    Entity& mover = ball("mover", {5, 0, 0}, 0.5f, false);
    step();
    EXPECT_EQ(journal.take(), Lines{});
    // Centres 1.2 apart are closer than the radii together, 1.0 + 0.5 = 1.5, so this step finds
    // the overlap; at 5 apart the step before found none.
    mover.transform().setPosition({1.2f, 0, 0});
    step();
    // The lower registration (zone) is told first, then the other side.
    EXPECT_EQ(journal.take(), (Lines{"zone.enter:mover", "mover.enter:zone"}));
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(journal.take(), (Lines{"zone.stay:mover", "mover.stay:zone"}));
    }
    mover.transform().setPosition({5, 0, 0});
    step();
    EXPECT_EQ(journal.take(), (Lines{"zone.exit:mover", "mover.exit:zone"}));
    step();
    EXPECT_EQ(journal.take(), Lines{});
}

// Registration runs a, b, c, m, n, and the first step pairs m with a and n with c. The move then
// gives one exit, one enter and one stay in a single step, which is what lets one comparison fix
// the order of the three kinds.
TEST_F(Triggers, ExitsComeBeforeEntersBeforeStaysEachInRegistrationOrder) {
    ball("a", {0, 0, 0}, 1.f, true);
    ball("b", {10, 0, 0}, 1.f, true);
    ball("c", {20, 0, 0}, 1.f, true);
    Entity& m = ball("m", {0, 0, 0}, 0.5f, false);
    ball("n", {20, 0, 0}, 0.5f, false);
    step();
    // Drops the two enters of the setup step, so that the comparison below sees just the step
    // after the move.
    journal.take();
    m.transform().setPosition({10, 0, 0});  // leaves a, enters b; n stays in c
    step();
    EXPECT_EQ(journal.take(),
              (Lines{"a.exit:m", "m.exit:a", "b.enter:m", "m.enter:b", "c.stay:n", "n.stay:c"}));
}

// A and B get a collider but no probe, so the eagle's side alone writes lines. It sits 0.5 from
// both centres, well within 2.0 + 0.5, and keeps a separate pair with each volume.
TEST_F(Triggers, InsideTwoOverlappingVolumesStaysInEachEveryStep) {
    Entity& a = spawn("A", {0, 0, 0});
    sphere(a, 2.f, true);
    Entity& b = spawn("B", {1, 0, 0});
    sphere(b, 2.f, true);
    ball("eagle", {0.5f, 0, 0}, 0.5f, false);
    step();
    EXPECT_EQ(journal.take(), (Lines{"eagle.enter:A", "eagle.enter:B"}));
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(journal.take(), (Lines{"eagle.stay:A", "eagle.stay:B"}));
    }
}

TEST_F(Triggers, SolidsWithoutATriggerNeverPairAndNeitherDoCollidersOfOneEntityOrOneBody) {
    ball("rock", {0, 0, 0}, 1.f, false);
    ball("stone", {0.5f, 0, 0}, 1.f, false);
    Entity& twin = ball("twin", {20, 0, 0}, 1.f, true);
    // A second collider on the same entity, a solid inside the entity's own trigger: they overlap
    // completely and still must not pair.
    sphere(twin, 1.f, false);
    Entity& rig = spawn("rig", {40, 0, 0});
    // The body on the rig takes in the colliders of both children. Wing and tail are 0.5 apart
    // with radii of 1, so their shared body is the one thing that keeps this trigger and solid
    // from pairing.
    rig.add<Body>().isKinematic = true;
    Entity& wing = spawn("wing", {40, 0, 0}, &rig);
    probe(wing);
    sphere(wing, 1.f, true);
    Entity& tail = spawn("tail", {40.5f, 0, 0}, &rig);
    sphere(tail, 1.f, false);
    step(2);
    EXPECT_EQ(journal.take(), Lines{});
    // The tail carries no probe, so silence in the journal alone would not rule out a pair that is
    // held but not told. The count does.
    EXPECT_EQ(world.triggerPairCount(), 0u);
}

TEST_F(Triggers, ABodyOnAnAncestorIsToldAfterTheCollidersOwnEntity) {
    ball("fish", {0, 0, 0}, 0.5f, false);
    Entity& rig = spawn("rig", {10, 0, 0});
    probe(rig);
    rig.add<Body>().isKinematic = true;
    Entity& sensor = spawn("sensor", {10, 0, 0}, &rig);
    probe(sensor);
    sphere(sensor, 1.f, true);
    step();
    // The sensor sits at the rig's position and is carried along, ending 0.5 from the fish and
    // inside 1.0 + 0.5. The fish registered first and is told first; on the other side the
    // collider's entity comes before the rig that holds the body.
    rig.transform().setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(journal.take(), (Lines{"fish.enter:sensor", "sensor.enter:fish", "rig.enter:fish"}));
}

// Ways a volume can leave the run in the middle of an overlap.
struct Removal {
    const char* name;
    std::function<void(Engine&, Entity&)> remove;
    std::function<void(Engine&, Entity&)> restore;  // null when it cannot come back
};

class VolumeRemoval : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(VolumeRemoval, EndsItsPairsSilentlyWhileTheSurvivorKeepsWorkingAndComesBackFresh) {
    Entity& holder = spawn("holder", {0, 0, 0});
    Entity& zone = ball("zone", {0, 0, 0}, 1.f, true);
    // The holder gives the parent cases something to destroy or deactivate above the zone without
    // touching the other two balls.
    zone.setParent(&holder);
    ball("other", {0.5f, 0, 0}, 1.f, true);
    ball("eagle", {0.2f, 0, 0}, 0.5f, false);
    // Two steps take the pairs past their enter, so the removal meets overlaps that are already
    // established.
    step(2);
    journal.take();
    GetParam().remove(engine, zone);
    step(3);
    // No exit on either side; the eagle keeps its stay in the other volume.
    EXPECT_EQ(journal.take(), (Lines{"other.stay:eagle", "eagle.stay:other", "other.stay:eagle",
                                     "eagle.stay:other", "other.stay:eagle", "eagle.stay:other"}));
    if (!GetParam().restore)
        return;
    GetParam().restore(engine, zone);
    step();
    // The same step also writes the other volume's stay lines, so the two enters are searched for
    // instead of comparing the whole list. An enter, not a stay, shows that the old pair was
    // forgotten.
    const Lines lines = journal.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "zone.enter:eagle"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "eagle.enter:zone"), lines.end());
}

// The three destroying cases have no way back and pass a null restore, which ends the test early.
// The other three switch the entity, its parent or the collider off and on again.
INSTANTIATE_TEST_SUITE_P(
    Physics, VolumeRemoval,
    ::testing::Values(
        Removal{"DestroyEntity", [](Engine& e, Entity& z) { e.destroy(z); }, nullptr},
        Removal{"DestroyCollider", [](Engine& e, Entity& z) { e.destroy(*z.get<Collider>()); }, nullptr},
        Removal{"DestroyParent", [](Engine& e, Entity& z) { e.destroy(*z.parent()); }, nullptr},
        Removal{"Deactivate", [](Engine&, Entity& z) { z.setActive(false); },
                [](Engine&, Entity& z) { z.setActive(true); }},
        Removal{"DeactivateParent", [](Engine&, Entity& z) { z.parent()->setActive(false); },
                [](Engine&, Entity& z) { z.parent()->setActive(true); }},
        Removal{"DisableCollider", [](Engine&, Entity& z) { z.get<Collider>()->setEnabled(false); },
                [](Engine&, Entity& z) { z.get<Collider>()->setEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Triggers, PickupsThatDestroyThemselvesInTheirEnterAreToldOnceAndNeverAgain) {
    float x = 0;
    for (const char* name : {"fish1", "fish2", "fish3"}) {
        // The fish land at x = 2, 4 and 6. With the eagle at 4 their distances are 2, 0 and 2, all
        // under 3.0 + 0.5, so a single step enters all three.
        Entity& fish = ball(name, {x += 2.f, 0, 0}, 0.5f, true);
        fish.get<TriggerProbe>()->onEnterDo = [this](TriggerProbe& self, Collider&) {
            engine.destroy(self.entity());
        };
    }
    Entity& eagle = ball("eagle", {20, 0, 0}, 3.f, false);
    step();
    eagle.transform().setPosition({4, 0, 0});
    step();
    // Each pickup's own call runs; the eagle's side of that pair is skipped once the pickup is gone.
    EXPECT_EQ(journal.take(), (Lines{"fish1.enter:eagle", "fish2.enter:eagle", "fish3.enter:eagle"}));
    step(3);
    EXPECT_EQ(journal.take(), Lines{});
}

TEST_F(Triggers, AHandlerThatDestroysOrDisablesTheOtherSideStopsTheRestOfItsCalls) {
    Entity& nest = ball("nest", {0, 0, 0}, 1.f, true);
    ball("fish", {0, 0, 0}, 0.5f, false);
    // The nest registered first, so its handler runs before the other side's call. Destroying the
    // fish there removes "fish.enter:nest", while the eagle's pair in the same step is told on
    // both sides.
    nest.get<TriggerProbe>()->onEnterDo = [this](TriggerProbe&, Collider& other) {
        if (other.entity().name() == "fish")
            engine.destroy(other.entity());
    };
    ball("eagle", {0, 0, 0}, 0.5f, false);
    nest.get<TriggerProbe>()->onStayDo = [](TriggerProbe&, Collider& other) {
        other.setEnabled(false);  // the eagle's collider
    };
    step();
    EXPECT_EQ(journal.take(), (Lines{"nest.enter:fish", "nest.enter:eagle", "eagle.enter:nest"}));
    // The first of these steps calls the nest, whose handler disables the eagle's collider, so the
    // eagle's own stay is dropped. The second step writes nothing, not even an exit.
    step(2);
    EXPECT_EQ(journal.take(), (Lines{"nest.stay:eagle"}));
}

TEST_F(Triggers, NothingHappensAtTimeScaleZeroAndAFifthOfTheStepsRunAtOneFifth) {
    ball("zone", {0, 0, 0}, 1.f, true);
    auto& body = ball("eagle", {0, 0, 0}, 0.5f, false).add<Body>();
    // Without gravity the ball moves along x alone, so its position measures how much time the
    // physics has run.
    body.useGravity = false;
    body.velocity = {0.1f, 0, 0};
    engine.clock().setTimeScale(0.f);
    step(10);
    EXPECT_EQ(journal.take(), Lines{});
    EXPECT_EQ(body.transform().position(), Vec3(0, 0, 0));
    engine.clock().setTimeScale(0.2f);
    step(10);  // 0.2 s of frames, 0.04 s of game time: two steps
    EXPECT_EQ(journal.take(),
              (Lines{"zone.enter:eagle", "eagle.enter:zone", "zone.stay:eagle", "eagle.stay:zone"}));
    // Two steps at 0.1 per second give 0.1 * 0.04 = 0.004. One step more or less would shift it by
    // 0.002, far outside the tolerance.
    EXPECT_NEAR(body.transform().position().x, 0.1f * 0.04f, 1e-5f);
}

// Builds its own engine instead of using the fixture, because the colliders have to exist before
// any physics world does.
TEST(PhysicsInstall, CollidersRunHarmlesslyWithoutAWorldAndJoinOnceItIsInstalled) {
    TriggerJournal journal;
    Engine engine{{.echoLog = false}};
    for (const char* name : {"zone", "eagle"}) {
        Entity& e = engine.createEntity(name);
        auto& p = e.add<TriggerProbe>();
        p.journal = &journal, p.label = name;
        auto& c = e.add<SphereCollider>();
        c.isTrigger = std::string(name) == "zone";
    }
    engine.runFrames(5);
    engine.destroy(*engine.find("eagle"));
    engine.frame();
    EXPECT_EQ(journal.lines, Lines{});
    // This second eagle has no probe, so the zone's line is the one line the journal can receive.
    Entity& eagle = engine.createEntity("eagle");
    eagle.add<SphereCollider>();
    PhysicsWorld& world = installPhysics(engine);
    EXPECT_EQ(&installPhysics(engine), &world);
    // Two means the zone and the new eagle: installing picks up colliders created earlier, and the
    // eagle destroyed before the world existed is not among them.
    EXPECT_EQ(world.colliderCount(), 2u);
    engine.frame(Clock::kPhysicsStep);
    EXPECT_EQ(journal.lines, Lines{"zone.enter:eagle"});
}

}  // namespace
}  // namespace eyrie::testing
