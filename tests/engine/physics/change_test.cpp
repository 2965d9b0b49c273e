// Changes made by code between steps to colliders that the world keeps from step to step: their pose
// (through themselves or any parent), their own fields, their trigger flag and their body. Each must be
// seen at the next step, whether few or most colliders changed (the world finds pairs differently).
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// Whole vectors are compared, so order counts: the zone's hook comes before the thing's. The tests
// using these lists create the zone first.
const Lines kEnter{"zone.enter:thing", "thing.enter:zone"};
const Lines kStay{"zone.stay:thing", "thing.stay:zone"};
const Lines kExit{"zone.exit:thing", "thing.exit:zone"};

// A static solid "thing" near a trigger sphere "zone" (radius 1 at the origin); the returned call
// puts it inside (true) or outside (false) the zone, starting outside.
using Toggle = std::function<void(bool inside)>;
// Declared early because Change::make takes a ChangeSeen, while ChangeSeen takes Change as its
// test parameter.
class ChangeSeen;
struct Change {
    const char* name;
    // Builds the thing in the test's engine and returns the call that toggles it. That call refers
    // to entities or colliders there, so it must not outlive the fixture.
    std::function<Toggle(ChangeSeen&)> make;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

// Each change, with the zone and the thing alone, and among many colliders that stay put.
class ChangeSeen : public PhysicsTest, public ::testing::WithParamInterface<std::tuple<Change, int>> {
  public:
    using PhysicsTest::ball;
    using PhysicsTest::box;
    using PhysicsTest::probe;
    using PhysicsTest::spawn;
    using PhysicsTest::sphere;
};

// These lambdas are not members of the fixture, so they reach only the helpers ChangeSeen makes
// public. Each case must start clear of the zone's radius of 1 and overlap it when toggled: in the
// first, a radius of 0.5 at x = 5 comes no nearer than 4.5, while at x = 1 it spans 0.5 to 1.5.
const Change kChanges[] = {
    {"MoveItself",
     [](ChangeSeen& t) -> Toggle {
         Entity& thing = t.ball("thing", {5, 0, 0}, 0.5f, false);
         return [&thing](bool in) { thing.transform().setPosition({in ? 1.f : 5.f, 0, 0}); };
     }},
    {"MoveParent",
     [](ChangeSeen& t) -> Toggle {
         Entity& parent = t.spawn("parent", {5, 0, 0});
         // Placed at its parent's world position, the thing has a zero local offset, so it follows
         // the parent to x = 1.
         Entity& thing = t.spawn("thing", {5, 0, 0}, &parent);
         t.probe(thing);
         t.sphere(thing, 0.5f);
         return [&parent](bool in) { parent.transform().setPosition({in ? 1.f : 5.f, 0, 0}); };
     }},
    {"MoveTheRootOfADeepChain",
     [](ChangeSeen& t) -> Toggle {
         Entity* root = &t.spawn("root", {5, 0, 0});
         Entity* link = root;
         for (int i = 0; i < 9; ++i)
             link = &t.spawn("link", {5, 0, 0}, link);
         Entity& thing = t.spawn("thing", {5, 0, 0}, link);
         t.probe(thing);
         t.sphere(thing, 0.5f);
         return [root](bool in) { root->transform().setPosition({in ? 1.f : 5.f, 0, 0}); };
     }},
    {"TurnParent",
     [](ChangeSeen& t) -> Toggle {
         Entity& parent = t.spawn("parent", {-4, 0, 0});
         parent.transform().setEuler({0, 90, 0});
         Entity& thing = t.spawn("thing", {0, 0, 0}, &parent);
         // Replaces the position given to spawn. From the parent at x = -4, a yaw of 0 puts the
         // thing at x = 1, while 90 degrees swings it 5 along Z, about 6.4 from the origin.
         thing.transform().setLocalPosition({5, 0, 0});
         t.probe(thing);
         t.sphere(thing, 0.5f);
         return [&parent](bool in) { parent.transform().setEuler({0, in ? 0.f : 90.f, 0}); };
     }},
    {"ScaleParent",
     [](ChangeSeen& t) -> Toggle {
         Entity& parent = t.spawn("parent", {2, 0, 0});
         Entity& thing = t.spawn("thing", {2, 0, 0}, &parent);
         t.probe(thing);
         t.sphere(thing, 0.5f);
         // At local zero, scaling leaves the thing in place and changes only its world radius: 0.5
         // * 3 = 1.5 reaches from x = 2 to x = 0.5.
         return [&parent](bool in) { parent.transform().setLocalScale(Vec3(in ? 3.f : 1.f)); };
     }},
    {"Reparent",
     [](ChangeSeen& t) -> Toggle {
         Entity& far = t.spawn("far", {5, 0, 0});
         Entity& near = t.spawn("near", {1, 0, 0});
         Entity& thing = t.spawn("thing", {5, 0, 0}, &far);
         t.probe(thing);
         t.sphere(thing, 0.5f);
         // The false must leave the local pose, here zero, as it is, so the thing lands on near at
         // x = 1. Keeping the world pose would leave it at x = 5 and start no pair.
         return [&](bool in) { thing.setParent(in ? &near : &far, false); };
     }},
    {"GrowRadius",
     [](ChangeSeen& t) -> Toggle {
         auto& c = *t.ball("thing", {2, 0, 0}, 0.5f, false).get<SphereCollider>();
         return [&c](bool in) { c.radius = in ? 1.5f : 0.5f; };
     }},
    {"GrowBox",
     [](ChangeSeen& t) -> Toggle {
         Entity& thing = t.spawn("thing", {2, 0, 0});
         t.probe(thing);
         auto& c = t.box(thing, Vec3(1));
         return [&c](bool in) { c.size = Vec3(in ? 3.f : 1.f); };
     }},
    {"LengthenCapsule",
     [](ChangeSeen& t) -> Toggle {
         Entity& thing = t.spawn("thing", {3, 0, 0});
         t.probe(thing);
         auto& c = thing.add<CapsuleCollider>();
         c.direction = 0, c.height = 1.f;
         // Along X around x = 3, height 1 spans 2.5 to 3.5, and height 5 spans 0.5 to 5.5.
         return [&c](bool in) { c.height = in ? 5.f : 1.f; };
     }},
    {"TurnCapsuleDirection",
     [](ChangeSeen& t) -> Toggle {
         Entity& thing = t.spawn("thing", {2.5f, 0, 0});
         t.probe(thing);
         auto& c = thing.add<CapsuleCollider>();
         c.height = 4.f;
         // Upright, the capsule's side is at x = 2; laid along X, its half height of 2 brings its
         // end to x = 0.5.
         return [&c](bool in) { c.direction = in ? 0 : 1; };
     }},
    {"ShiftCenter",
     [](ChangeSeen& t) -> Toggle {
         auto& c = *t.ball("thing", {5, 0, 0}, 0.5f, false).get<SphereCollider>();
         return [&c](bool in) { c.center = {in ? -4.f : 0.f, 0, 0}; };
     }},
};

TEST_P(ChangeSeen, AtTheNextStepWithEnterStayAndExit) {
    const auto& [change, bystanders] = GetParam();
    // Spheres of radius 1 set 3 apart never meet one another, and without probes they write
    // nothing to the journal.
    for (int i = 0; i < bystanders; ++i)
        sphere(spawn("bystander", {100.f + 3.f * static_cast<float>(i), 0, 0}), 1.f, i % 2 == 0);
    ball("zone", {0, 0, 0}, 1.f, true);
    const Toggle toggle = change.make(*this);
    // Lets the world take in the colliders and then see them unchanged, so that the toggle alters
    // something it already keeps.
    step(2);
    EXPECT_EQ(journal.take(), Lines{});
    toggle(true);
    step();
    EXPECT_EQ(journal.take(), kEnter);
    step();
    EXPECT_EQ(journal.take(), kStay);
    toggle(false);
    step();
    EXPECT_EQ(journal.take(), kExit);
    // One more step shows that the exit is reported once and not repeated.
    step();
    EXPECT_EQ(journal.take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Physics, ChangeSeen,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(0, 40)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) > 0 ? "AmongMany" : "Alone");
                         });

using Changes = PhysicsTest;

TEST_F(Changes, TwoCollidersMovedInOneStepAmongManyStillMeet) {
    for (int i = 0; i < 40; ++i)
        sphere(spawn("bystander", {100.f + 3.f * static_cast<float>(i), 0, 0}), 1.f, i % 2 == 0);
    Entity& zone = ball("zone", {-20, 0, 0}, 1.f, true);
    Entity& thing = ball("thing", {20, 0, 0}, 0.5f, false);
    step();
    zone.transform().setPosition({50, 0, 0});
    thing.transform().setPosition({50.5f, 0, 0});
    step();
    EXPECT_EQ(journal.take(), kEnter);
    // Both move again but still overlap, so the pair must go on as a stay, not as an exit and a
    // new enter.
    zone.transform().setPosition({60, 0, 0});
    thing.transform().setPosition({60.5f, 0, 0});
    step();
    EXPECT_EQ(journal.take(), kStay);
}

TEST_F(Changes, FlippingIsTriggerStartsAndEndsThePair) {
    Entity& zone = ball("zone", {0, 0, 0}, 1.f, false);
    ball("thing", {0.5f, 0, 0}, 1.f, false);
    step();
    EXPECT_EQ(journal.take(), Lines{});
    zone.get<Collider>()->isTrigger = true;
    step();
    EXPECT_EQ(journal.take(), kEnter);
    step();
    EXPECT_EQ(journal.take(), kStay);
    // The spheres still overlap here; the pair ends only because neither side is a trigger any
    // more.
    zone.get<Collider>()->isTrigger = false;
    step();
    EXPECT_EQ(journal.take(), kExit);
}

TEST_F(Changes, ABodyThatComesToJoinBothSidesEndsTheirPair) {
    Entity& rig = spawn("rig", {0, 0, 0});
    Entity& zone = spawn("zone", {0, 0, 0}, &rig);
    probe(zone);
    sphere(zone, 1.f, true);
    Entity& thing = spawn("thing", {0.5f, 0, 0}, &rig);
    probe(thing);
    sphere(thing, 1.f);
    step();
    EXPECT_EQ(journal.take(), kEnter);
    // The shapes go on overlapping. The exit comes from the body on their shared parent, which now
    // owns both colliders, and colliders of one body make no pair.
    rig.add<Body>().isKinematic = true;
    step();
    EXPECT_EQ(journal.take(), kExit);
    step();
    EXPECT_EQ(journal.take(), Lines{});
}

TEST_F(Changes, ANewTerrainAndATriggerMovedUnderItAreSeen) {
    Entity& ground = spawn("ground", {-10, 0, -10});
    auto& field = ground.add<HeightfieldCollider>();
    field.setHeightfield(makeHeightfield(5, 5, 5.f, [](int, int) { return 0.f; }));
    probe(ground);
    Entity& zone = ball("zone", {0, 2, 0}, 0.5f, true);
    step();
    EXPECT_EQ(journal.take(), Lines{});
    // The surface rises from 0 to 3, above the zone's centre at y = 2. Ground counts as solid
    // below its surface, so this is an overlap, as is the later move to y = -2 under flat ground.
    field.setHeightfield(makeHeightfield(5, 5, 5.f, [](int, int) { return 3.f; }));
    step();
    EXPECT_EQ(journal.take(), (Lines{"ground.enter:zone", "zone.enter:ground"}));
    field.setHeightfield(makeHeightfield(5, 5, 5.f, [](int, int) { return 0.f; }));
    step();
    EXPECT_EQ(journal.take(), (Lines{"ground.exit:zone", "zone.exit:ground"}));
    zone.transform().setPosition({0, -2, 0});
    step();
    EXPECT_EQ(journal.take(), (Lines{"ground.enter:zone", "zone.enter:ground"}));
}

TEST_F(Changes, ManyNewCollidersOfAnotherSizeKeepTheOverlapsGoing) {
    ball("zone", {0, 0, 0}, 1.f, true);
    ball("thing", {0.5f, 0, 0}, 0.5f, false);
    step();
    EXPECT_EQ(journal.take(), kEnter);
    // Far more and far larger colliders: the grid is laid out again for them.
    for (int i = 0; i < 50; ++i)
        sphere(spawn("boulder", {500.f + 100.f * static_cast<float>(i), 0, 0}), 20.f, true);
    // The old pair must give two plain stays. Losing it while the grid changes would show up as an
    // exit or a second enter.
    step(2);
    EXPECT_EQ(journal.take(),
              (Lines{"zone.stay:thing", "thing.stay:zone", "zone.stay:thing", "thing.stay:zone"}));
}

TEST_F(Changes, RaysSeeWhatCodeChangedSinceTheLastStep) {
    Entity& crate = spawn("crate", {0, 0, 0});
    auto& shape = box(crate, Vec3(2));
    step();
    crate.transform().setPosition({10, 0, 0});
    // No step has run since the move, so the ray itself must notice that the crate has left x = 0.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0}, 20));
    auto hit = world.raycast({10, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.f, 1e-4f);
    // The top face rises from y = 1 to y = 3, so a ray from y = 10 travels 7 instead of 9. The
    // step below must not change that answer.
    shape.size = Vec3(6);
    hit = world.raycast({10, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.f, 1e-4f);
    step();
    hit = world.raycast({10, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.f, 1e-4f);
}

}  // namespace
}  // namespace eyrie::testing
