/*
 * Checks the world's ray queries and its search for trigger pairs against answers worked out
 * separately. The Raycasts fixture lays out shapes over sloping ground, and its tests cast rays
 * without running a step, so queries must work on colliders as they stand. The last test scatters
 * random colliders, steps the engine, and compares the pairs read from the probes' journal with
 * those found by testing each pair of world shapes directly. It then shifts the entities and
 * repeats, so that pairs kept from earlier steps are checked as well as new ones.
 */
#include <random>
#include <set>

#include "tests/engine/physics/physics_fixture.h"

namespace eyrie::testing {
namespace {

// Shapes along X over a terrain rising gently along X (y = (x + 40) / 20, over [-40, 40] x [-40, 40]).
class Raycasts : public PhysicsTest {
  protected:
    // Centres are at y = 5 and 10 apart along X, so a vertical ray meets one shape before the
    // ground. The shapes' undersides are at y = 4, clear of the terrain, which is 3.5 high at x =
    // 30.
    void SetUp() override {
        sphere(spawn("sphere", {0, 5, 0}), 1.f);
        Entity& crate = spawn("box", {10, 5, 0});
        // Turned about Y, the box keeps a flat top but shows its side faces at 45 degrees to a ray
        // along Z.
        crate.transform().setEuler({0, 45, 0});
        box(crate, {2, 2, 2});
        spawn("capsule", {20, 5, 0}).add<CapsuleCollider>();
        sphere(spawn("trigger", {30, 5, 0}), 1.f, true);
        spawn("terrain", {-40, 0, -40})
            .add<HeightfieldCollider>()
            .setHeightfield(
                makeHeightfield(9, 9, 10.f, [](int c, int) { return 0.5f * static_cast<float>(c); }));
    }
    static float ground(float x) { return (x + 40.f) / 20.f; }
};

TEST_F(Raycasts, FindTheNearestColliderWithItsPointNormalAndDistance) {
    const Vec3 down{0, -1, 0};
    // The ground rises 0.05 per unit of X, so its normal leans back by that much.
    const Vec3 slopeNormal = glm::normalize(Vec3(-0.05f, 1, 0));
    const Vec3 diagonal = glm::normalize(Vec3(1, -0.6f, 0.8f));
    // After a run of t along X the ray is at 40 - 0.6t and the ground at 0.25 + 0.05t, which are
    // equal at t = 39.75 / 0.65, about 61.2.
    const float diagonalRun = (40.f - 0.25f) / 0.65f;  // x run where the diagonal ray meets the ground
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        bool triggers;
        const char* hit;  // null: nothing
        Vec3 point, normal;
    };
    // The expected points follow from the layout. On the turned box, a side face satisfies |dx| +
    // |dz| = 1.4142, so dx = 0.3 gives z = 1.1142. A ray at y = 1 meets the slope where (x + 40) /
    // 20 = 1, at x = -20. The ray that is too short would need 14 to reach the sphere's top at y =
    // 6 but may go only 10.
    const Case cases[] = {
        {"DownOntoSphere", {0, 20, 0}, down, 100, false, "sphere", {0, 6, 0}, {0, 1, 0}},
        {"DownOntoTurnedBoxTop", {10, 20, 0.5f}, down, 100, false, "box", {10, 6, 0.5f}, {0, 1, 0}},
        {"AlongZOntoTurnedBoxFace",
         {10.3f, 5, 10},
         {0, 0, -1},
         100,
         false,
         "box",
         {10.3f, 5, 1.1142f},
         glm::normalize(Vec3(1, 0, 1))},
        {"DownOntoCapsuleCap", {20, 20, 0}, down, 100, false, "capsule", {20, 6, 0}, {0, 1, 0}},
        {"SidewaysOntoCapsuleBody",
         {20, 5, -10},
         {0, 0, 1},
         100,
         false,
         "capsule",
         {20, 5, -0.5f},
         {0, 0, -1}},
        {"ThroughATriggerOntoTheGround",
         {30, 20, 0},
         down,
         100,
         false,
         "terrain",
         {30, ground(30), 0},
         slopeNormal},
        {"OntoATriggerWhenAsked", {30, 20, 0}, down, 100, true, "trigger", {30, 6, 0}, {0, 1, 0}},
        {"TooShort", {0, 20, 0}, down, 10, false, nullptr, {}, {}},
        {"FromInsideASphereItIsIgnored",
         {0, 5, 0},
         down,
         100,
         false,
         "terrain",
         {0, ground(0), 0},
         slopeNormal},
        {"LongDiagonalAcrossManyCells",
         {-35, 40, -35},
         diagonal * 3.f,
         200,
         false,
         "terrain",
         Vec3(-35, 40, -35) + Vec3(1, -0.6f, 0.8f) * diagonalRun,
         slopeNormal},
        {"FromBeyondTheGridIntoTheSlope",
         {-60, 1, 0},
         {1, 0, 0},
         100,
         false,
         "terrain",
         {-20, 1, 0},
         slopeNormal},
        {"ZeroDirection", {0, 20, 0}, {0, 0, 0}, 100, false, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.raycast(c.origin, c.direction, c.maxDistance, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->entity().name(), c.hit);
        EXPECT_NEAR(glm::distance(hit->point, c.point), 0.f, 1e-3f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.f, 1e-3f);
        // Distance is measured in world units from the origin, whatever the length of the
        // direction; the long diagonal ray passes a direction that is not normalized.
        EXPECT_NEAR(hit->distance, glm::distance(c.origin, c.point), 1e-3f);
    }
}

TEST_F(Raycasts, SeeCollidersWhereCodeMovedThemAndNotDestroyedOnes) {
    Entity& crate = *engine.find("box");
    crate.transform().setPosition({0, 50, 0});
    auto hit = world.raycast({0, 100, 0}, {0, -1, 0}, 200);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->entity().name(), "box");
    // Removing the collider must show in the very next query, with no step between; the same ray
    // then carries on to the sphere below.
    engine.destroy(*crate.get<Collider>());
    hit = world.raycast({0, 100, 0}, {0, -1, 0}, 200);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->entity().name(), "sphere");
}

// The broad phase must find exactly the pairs a test of every pair finds, including colliders far
// larger than the grid's cells, many in one spot, and bodies that moved.
TEST_F(PhysicsTest, BroadPhaseFindsTheSameTriggerPairsAsTestingEveryPair) {
    // The fixed seed makes a build repeat the same layout on each run, so a failing pair can be
    // found again.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Entity*> entities;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 300; ++i) {
        Entity& e = spawn("c" + std::to_string(i), {uniform(-30, 30), uniform(-3, 6), uniform(-30, 30)});
        if (i < 20)
            e.transform().setPosition({1, 1, 1});  // a crowd in one cell
        e.transform().setEuler({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        // Six of the 300 colliders (i = 0, 50, ... 250) measure 10 to 30, and the rest at most 2
        // before the capsule and box proportions are applied.
        const float size = i % 50 == 0 ? uniform(10, 30) : uniform(0.2f, 2.f);
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = &sphere(e, size / 2);
                break;
            case 1:
                c = &box(e, {size, uniform(0.2f, 2.f), size});
                break;
            default: {
                auto& cap = e.add<CapsuleCollider>();
                cap.radius = size / 4, cap.height = size * 1.5f, cap.direction = i % 3;
                c = &cap;
            }
        }
        c->isTrigger = i % 5 < 2;
        if (i % 7 == 0)
            e.add<Body>().useGravity = false;  // dynamic, never stopped by other colliders' pushes
        probe(e);
        entities.push_back(&e);
        colliders.push_back(c);
    }
    // The terrain covers [-25, 25] on both axes while entities spread to 30, so some colliders lie
    // beyond its edge.
    Entity& ground = spawn("ground", {-25, 0, -25});
    probe(ground);
    ground.add<HeightfieldCollider>().setHeightfield(makeHeightfield(
        11, 11, 5.f, [](int c, int r) { return static_cast<float>((c * 7 + r * 3) % 5) - 2.f; }));
    colliders.push_back(ground.get<Collider>());

    using PairSet = std::set<std::pair<std::string, std::string>>;
    // The reference answer: at least one side is a trigger and the exact shapes overlap. Shared
    // bodies need no rule here, as each collider has a parentless entity of its own.
    auto expected = [&] {
        PairSet out;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            for (std::size_t j = i + 1; j < colliders.size(); ++j) {
                if ((colliders[i]->isTrigger || colliders[j]->isTrigger) &&
                    overlaps(colliders[i]->worldShape(), colliders[j]->worldShape())) {
                    auto names = std::minmax(colliders[i]->entity().name(), colliders[j]->entity().name());
                    out.emplace(names.first, names.second);
                }
            }
        }
        return out;
    };
    // Enter and stay lines both mean that the pair overlaps at this step, while exit lines are
    // skipped. Both sides have probes, so each pair is written twice; sorting the names folds
    // "c3.enter:c17" and "c17.enter:c3" into one entry.
    auto reported = [&](const Lines& lines) {
        PairSet out;
        for (const std::string& line : lines) {
            if (line.find(".enter:") == std::string::npos && line.find(".stay:") == std::string::npos)
                continue;
            const std::string self = line.substr(0, line.find('.'));
            const std::string other = line.substr(line.find(':') + 1);
            out.emplace(std::min(self, other), std::max(self, other));
        }
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        step();  // dynamic bodies may be pushed apart inside the step, so compare after it
        const PairSet found = reported(journal.take());
        const PairSet want = expected();
        PairSet missing, extra;
        // Works because both sets are sorted the same way. Splitting the result into missing and
        // extra makes a failure print only the pairs that differ.
        std::set_difference(want.begin(), want.end(), found.begin(), found.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(found.begin(), found.end(), want.begin(), want.end(),
                            std::inserter(extra, extra.end()));
        EXPECT_EQ(missing, PairSet{});
        EXPECT_EQ(extra, PairSet{});
        EXPECT_EQ(world.triggerPairCount(), found.size());
        // Guards against an empty success, where both methods agree because hardly anything
        // overlaps.
        EXPECT_GT(found.size(), 20u);
        for (Entity* e : entities)
            e->transform().setPosition(e->transform().position() + Vec3(uniform(-2, 2), 0, uniform(-2, 2)));
    }
}

}  // namespace
}  // namespace eyrie::testing
