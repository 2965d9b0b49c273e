#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using Bodies = PhysicsTest;

TEST_F(Bodies, FallingUnderGravityWithSemiImplicitEuler) {
    Entity& fish = spawn("fish", {0, 10, 0});
    sphere(fish, 0.5f);
    auto& body = fish.add<Body>();
    step(3);
    // v_n = -g n dt; y_n = y0 - g dt^2 (1 + 2 + ... + n)
    const float dt = 0.02f, g = 9.81f;
    EXPECT_NEAR(body.velocity.y, -3 * g * dt, 1e-4f);
    EXPECT_NEAR(fish.transform().position().y, 10.f - g * dt * dt * 6.f, 1e-4f);
}

TEST_F(Bodies, KinematicAndGravityFreeBodiesFollowTheirFlagsAndSwitchesTakeEffectNextStep) {
    Entity& rig = spawn("rig", {0, 10, 0});
    sphere(rig, 0.5f);
    auto& body = rig.add<Body>();
    body.isKinematic = true;
    body.velocity = {1, 0, 0};
    step(5);
    EXPECT_EQ(rig.transform().position(), Vec3(0, 10, 0));
    body.isKinematic = false;
    body.useGravity = false;
    step(5);
    EXPECT_NEAR(rig.transform().position().x, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.transform().position().y, 10.f);
    body.useGravity = true;
    step();
    EXPECT_LT(rig.transform().position().y, 10.f);
}

// Whatever falls past the world's floor depth is gone for good: it is removed with one line, while a
// kinematic body placed that deep stays.
TEST_F(Bodies, ABodyFallingBelowTheFallFloorIsRemovedOnce) {
    world.setFallFloor(-5.f);
    Entity& fish = spawn("Dropped Fish", {0, -4.99f, 0});
    sphere(fish, 0.25f);
    fish.add<Body>().velocity = {0, -10, 0};
    Entity& rig = spawn("rig", {0, -50, 0});
    rig.add<Body>().isKinematic = true;
    step(3);
    EXPECT_EQ(engine.find("Dropped Fish"), nullptr);
    EXPECT_NE(engine.find("rig"), nullptr);
    EXPECT_EQ(engine.log().count("\"Dropped Fish\" fell below -5 m and was removed"), 1);
}

TEST_F(Bodies, DragSlowsABodyDown) {
    Entity& e = spawn("e", {0, 0, 0});
    auto& body = e.add<Body>();
    body.useGravity = false;
    body.drag = 5.f;
    body.velocity = {10, 0, 0};
    step(50);
    EXPECT_LT(body.velocity.x, 0.1f);
    EXPECT_GT(body.velocity.x, 0.f);
}

// A dropped fish of some shape, falling from above onto some ground.
struct Landing {
    const char* name;
    std::function<void(PhysicsTest&, Entity&)> shape;  // adds the falling collider
    float bottom;                                      // from the entity's position to its lowest point
};

class FallingFish : public PhysicsTest, public ::testing::WithParamInterface<Landing> {
  protected:
    Body& drop(const Vec3& from) {
        Entity& fish = spawn("fish", from);
        probe(fish);
        GetParam().shape(*this, fish);
        return fish.add<Body>();
    }
};

TEST_P(FallingFish, EntersATriggerOnTheWayAndComesToRestOnASolidBoxWithoutSinking) {
    Entity& nest = spawn("nest", {0, 5, 0});
    probe(nest);
    box(nest, {4, 1, 4}, true);
    Entity& ground = spawn("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    Body& body = drop({0.3f, 10, -0.2f});
    float lowest = 100.f;
    for (int i = 0; i < 200; ++i) {
        step();
        lowest = std::min(lowest, body.transform().position().y - GetParam().bottom);
    }
    const Lines lines = journal.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "nest.enter:fish"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "fish.exit:nest"), 1);
    EXPECT_NEAR(body.transform().position().y - GetParam().bottom, 0.f, 0.01f);
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(body.velocity.y, 0.f, 0.25f);
    EXPECT_NEAR(body.transform().position().x, 0.3f, 1e-3f);  // straight down, no sideways push
}

TEST_P(FallingFish, ComesToRestOnAHeightfieldWithoutSinking) {
    // Flat ground at height 2 over a 40 x 40 area.
    Entity& terrain = spawn("terrain", {-20, 0, -20});
    terrain.add<HeightfieldCollider>().setHeightfield(
        makeHeightfield(11, 11, 4.f, [](int, int) { return 2.f; }));
    Body& body = drop({1, 8, 1});
    float lowest = 100.f;
    for (int i = 0; i < 200; ++i) {
        step();
        lowest = std::min(lowest, body.transform().position().y - GetParam().bottom);
    }
    EXPECT_NEAR(body.transform().position().y - GetParam().bottom, 2.f, 0.02f);
    EXPECT_GT(lowest, 1.95f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FallingFish,
    ::testing::Values(
        Landing{"Sphere", [](PhysicsTest&, Entity& e) { e.add<SphereCollider>().radius = 0.5f; }, 0.5f},
        Landing{"Box",
                [](PhysicsTest&, Entity& e) {
                    e.add<BoxCollider>().size = {1, 0.6f, 1};
                },
                0.3f},
        Landing{"UprightCapsule", [](PhysicsTest&, Entity& e) { e.add<CapsuleCollider>(); }, 1.f},
        Landing{"LyingCapsule",
                [](PhysicsTest&, Entity& e) {
                    auto& c = e.add<CapsuleCollider>();
                    c.direction = 2, c.radius = 0.25f;
                },
                0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ABodyWiderThanTheGridsCellsStillComesToRest) {
    // Many small colliders make the grid's cells small, so the raft is kept in the list of large ones.
    for (int i = 0; i < 20; ++i)
        sphere(spawn("pebble", {500.f + 3.f * static_cast<float>(i), 0, 0}), 0.5f);
    Entity& floor = spawn("floor", {0, -1, 0});
    box(floor, {100, 2, 100});
    Entity& raft = spawn("raft", {0, 3, 0});
    box(raft, {40, 1, 40});
    raft.add<Body>();
    step(100);
    EXPECT_NEAR(raft.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, ASphereRollsOffASlopeSidewaysInsteadOfStickingOrSinking) {
    // Ground rising along +X: the push follows the surface normal, so the ball drifts towards -X.
    Entity& terrain = spawn("terrain", {0, 0, 0});
    terrain.add<HeightfieldCollider>().setHeightfield(
        makeHeightfield(11, 11, 2.f, [](int c, int) { return 0.5f * 2.f * static_cast<float>(c); }));
    Entity& ball = spawn("ball", {10, 12, 10});
    sphere(ball, 0.5f);
    auto& body = ball.add<Body>();
    step(100);
    const Vec3 p = ball.transform().position();
    EXPECT_LT(p.x, 10.f);
    EXPECT_GE((p.y - 0.5f * p.x) * 0.894f, 0.5f - 0.02f);  // its distance from the plane y = x / 2
    EXPECT_LT(body.velocity.x, 0.f);
}

TEST_F(Bodies, TwoDynamicBodiesPushEachOtherApartAndTriggersAttachedToABodyMoveWithIt) {
    Entity& a = spawn("a", {0, 0, 0});
    sphere(a, 0.5f);
    a.add<Body>().useGravity = false;
    Entity& b = spawn("b", {0.6f, 0, 0});
    sphere(b, 0.5f);
    b.add<Body>().useGravity = false;
    step(3);
    EXPECT_GE(b.transform().position().x - a.transform().position().x, 0.999f);
    EXPECT_NEAR(a.transform().position().x + b.transform().position().x, 0.6f, 1e-4f);  // halfway each

    ball("zone", {0, -20, 0}, 1.f, true);
    Entity& rig = spawn("rig", {0, -10, 0});
    auto& body = rig.add<Body>();
    body.useGravity = false;
    body.velocity = {0, -10, 0};
    Entity& sensor = spawn("sensor", {0, -10, 0}, &rig);
    sphere(sensor, 0.5f, true);
    probe(rig);
    journal.take();
    step(60);
    const Lines lines = journal.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rig.enter:zone"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rig.exit:zone"), lines.end());
}

// The grid keeps dynamic colliders between steps and files one again only where its cells change: a
// body that travelled far meets others where it is now, never where it was, and one made kinematic
// is met as a solid that no longer gives way.
TEST_F(Bodies, DynamicBodiesKeptInTheGridMeetOthersWhereTheyAreNow) {
    Entity& traveller = spawn("traveller", {0, 0, 0});
    sphere(traveller, 0.5f);
    auto& body = traveller.add<Body>();
    body.useGravity = false;
    body.velocity = {30, 0, 0};
    step(60);
    body.velocity = {};
    const float x = traveller.transform().position().x;
    ASSERT_GT(x, 25.f);

    auto still = [&](const std::string& name, const Vec3& at) -> Entity& {
        Entity& e = spawn(name, at);
        sphere(e, 0.5f);
        e.add<Body>().useGravity = false;
        return e;
    };
    Entity& whereItWas = still("where it was", {0.6f, 0, 0});
    Entity& nextToIt = still("next to it", {x + 0.6f, 0, 0});
    step(3);
    EXPECT_FLOAT_EQ(whereItWas.transform().position().x, 0.6f);
    EXPECT_GE(nextToIt.transform().position().x - traveller.transform().position().x, 0.999f);
    EXPECT_NEAR(traveller.transform().position().x + nextToIt.transform().position().x, 2 * x + 0.6f, 1e-3f);

    body.isKinematic = true;
    const Vec3 held = traveller.transform().position();
    Entity& pressing = still("pressing", held + Vec3(0, 0.6f, 0));
    step(3);
    EXPECT_EQ(traveller.transform().position(), held);
    EXPECT_GE(pressing.transform().position().y - held.y, 0.999f);
}

}  // namespace
}  // namespace eyrie::testing
