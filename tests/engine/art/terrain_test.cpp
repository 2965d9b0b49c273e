#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/art/art_fixture.h"

namespace eyrie {
namespace {

using art::TerrainWorld;
using test::ArtRun;

// Hashes bits, not values, so 0.0 and -0.0 give different results though they compare equal. The
// bytes are taken lowest first by shifting, which keeps the number independent of the machine's
// byte order.
std::uint64_t fingerprint(const std::vector<float>& heights) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the heights' bits
    for (float f : heights) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i)
            h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    }
    return h;
}

// Fields not set here keep their defaults, so a changed default can move the pinned fingerprint
// too.
TerrainRecipe smallRecipe(std::uint32_t seed) {
    TerrainRecipe r;
    r.name = "Small";
    r.seed = seed;
    r.cells = 32;
    r.river = {{-400, 140}, {-600, -500}};
    return r;
}

TEST(TerrainWorld, TheSameRecipeGivesTheSameHeightsOnEveryBuildAndMachine) {
    // Two worlds from seed 7 must match float for float, with no tolerance. Seed 8 shows that the
    // seed is really used; without it a generator that ignored the seed would pass.
    const TerrainWorld a(smallRecipe(7)), b(smallRecipe(7)), other(smallRecipe(8));
    EXPECT_EQ(a.heightfield().heights, b.heightfield().heights);
    EXPECT_NE(a.heightfield().heights, other.heightfield().heights);
    // Pinned: integer hashing and plain float arithmetic only, so any machine gives these bits. A
    // change here means the island changed shape (update the number only for a deliberate change).
    EXPECT_EQ(fingerprint(a.heightfield().heights), 6260813375702035661ull);
}

TEST(TerrainWorld, TheIslandHasSeaAroundAMountainAndALakeInland) {
    ArtRun run;
    const TerrainRecipe& r = run.island();
    const TerrainWorld world(r);
    const Heightfield& field = world.heightfield();
    // The sea along every edge of the grid.
    for (int i = 0; i < field.columns; ++i) {
        for (auto [c, row] : {std::pair{i, 0}, std::pair{i, field.rows - 1}, std::pair{0, i},
                              std::pair{field.columns - 1, i}})
            ASSERT_LT(field.sample(c, row), r.waterLevel - 5) << c << ", " << row;
    }
    // Snow-capped peaks near the centre, and land all round them.
    float highest = -1e9f;
    for (float x = -300; x <= 300; x += 10)
        for (float z = -300; z <= 300; z += 10)
            highest = std::max(highest, world.heightAt(x, z));
    EXPECT_GT(highest, r.snowLine);
    EXPECT_LT(glm::length(Vec2(world.places().peak.x, world.places().peak.z)), 400);
    for (const Vec2& p : {Vec2(0, -600), Vec2(600, 0), Vec2(-600, -200)})
        EXPECT_GT(world.heightAt(p.x, p.y), r.waterLevel) << p.x << ", " << p.y;
    // The lake and the river's course lie below the water, inside the island.
    EXPECT_LT(world.heightAt(r.lakeCentre.x, r.lakeCentre.y), r.waterLevel - 2);
    for (std::size_t i = 0; i + 1 < r.river.size(); ++i) {
        const Vec2 mid = (r.river[i] + r.river[i + 1]) * 0.5f;
        EXPECT_LT(world.heightAt(mid.x, mid.y), r.waterLevel) << "river leg " << i;
    }
    // The sea cliffs: high land within a few cells of the water.
    const Vec2 cliff = r.cliffCentre;
    float top = -1e9f, foot = 1e9f;
    for (float t = -120; t <= 120; t += 4) {
        const Vec2 p = cliff * (1 + t / glm::length(cliff));
        top = std::max(top, world.heightAt(p.x, p.y));
        foot = std::min(foot, world.heightAt(p.x, p.y));
    }
    EXPECT_GT(top, r.waterLevel + 50);
    EXPECT_LT(foot, r.waterLevel);
}

TEST(TerrainWorld, TheNestLedgeIsAFlatShelfWithRockAboveAndADropBelow) {
    ArtRun run;
    const TerrainRecipe& r = run.island();
    const TerrainWorld world(r);
    const Vec3 ledge = world.places().nestLedge;
    EXPECT_GT(ledge.y, r.waterLevel + 80);
    // Thirteen points, from angle 0 to 6.0, on a circle of half the ledge's radius: well inside
    // the rim, where the shelf must be level to within 2 units.
    for (float a = 0; a < 6.28f; a += 0.5f) {
        const Vec2 p = Vec2(ledge.x, ledge.z) + Vec2(std::cos(a), std::sin(a)) * (r.ledgeRadius * 0.5f);
        EXPECT_NEAR(world.heightAt(p.x, p.y), ledge.y, 2.0f);
    }
    // Subtracting half of each mountain end subtracts their midpoint, so out points from the
    // middle of the ridge through the ledge. Going 2.5 radii along it leaves the shelf on the
    // falling side, and going back as far reaches the rock behind.
    const Vec2 out = glm::normalize(Vec2(ledge.x, ledge.z) - r.mountainTo * 0.5f - r.mountainFrom * 0.5f);
    const Vec2 below = Vec2(ledge.x, ledge.z) + out * (r.ledgeRadius * 2.5f);
    const Vec2 above = Vec2(ledge.x, ledge.z) - out * (r.ledgeRadius * 2.5f);
    EXPECT_LT(world.heightAt(below.x, below.y), ledge.y - 25);
    EXPECT_GT(world.heightAt(above.x, above.y), ledge.y + 15);
}

TEST(TerrainWorld, MeshAndHeightsAgreeAndStayWithinTheTriangleBudgets) {
    ArtRun run;
    const TerrainWorld world(run.island());
    const Heightfield& field = world.heightfield();
    const Mesh& ground = *world.ground();
    EXPECT_LE(ground.triangleCount(), TerrainWorld::kMaxGroundTriangles);
    EXPECT_LE(world.props()->triangleCount(), TerrainWorld::kMaxPropTriangles);
    EXPECT_GT(world.props()->triangleCount(), 5000u);  // trees and rocks were scattered
    ASSERT_EQ(ground.triangleCount(), static_cast<std::size_t>(2 * (field.columns - 1) * (field.rows - 1)));
    // Each ground triangle's corners sit on samples, and its centre on the heightfield's surface.
    const Vec3 origin = world.gridOrigin();
    for (std::size_t t = 0; t < ground.indices.size(); t += std::size_t{97} * 3) {
        Vec3 centre(0);
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = ground.vertices[ground.indices[t + k]].position;
            const int column = static_cast<int>(std::lround((p.x - origin.x) / field.cellSize));
            const int row = static_cast<int>(std::lround((p.z - origin.z) / field.cellSize));
            ASSERT_EQ(p.y, field.sample(column, row));
            centre += p / 3.0f;
        }
        ASSERT_NEAR(world.heightAt(centre.x, centre.z), centre.y, 1e-3f);
        ASSERT_GT(ground.vertices[ground.indices[t]].normal.y, 0);
    }
}

TEST(TerrainWorld, PaintsSandAtTheShoreRockOnCliffsAndSnowOnPeaks) {
    ArtRun run;
    const TerrainRecipe& r = run.island();
    const TerrainWorld world(r);
    int sand = 0, rock = 0, snow = 0, green = 0;
    const Mesh& ground = *world.ground();
    for (std::size_t t = 0; t < ground.indices.size(); t += 3) {
        // The first corner's colour and normal stand for the whole face, while y is the mean of
        // all three corners.
        const MeshVertex& v = ground.vertices[ground.indices[t]];
        const float y = (v.position.y + ground.vertices[ground.indices[t + 1]].position.y +
                         ground.vertices[ground.indices[t + 2]].position.y) /
                        3;
        const Vec3 c(v.colour.r, v.colour.g, v.colour.b);
        auto near = [&](Color want) { return glm::length(c - Vec3(want.r, want.g, want.b)) < 0.08f; };
        // The comparison adds 1 or 0, so a face counts only when it has the colour and also lies
        // where that colour belongs.
        if (near(r.sand))
            sand += y < r.waterLevel + r.beachHeight + 2;
        if (near(r.rock))
            rock += v.normal.y < r.rockSlope;
        if (near(r.snow))
            snow += y > r.snowLine - 25;
        green += (near(r.grass) || near(r.forest)) && y > r.waterLevel;
    }
    // Shares of the ground's faces, so the recipe's resolution can be tuned.
    const auto faces = static_cast<double>(ground.triangleCount());
    // faces is a double, so these are true fractions and not integer divisions. Of 10000 faces,
    // more than 10 must be snow and more than 2000 green.
    EXPECT_GT(sand / faces, 0.01);
    EXPECT_GT(rock / faces, 0.01);
    EXPECT_GT(snow / faces, 0.001);
    EXPECT_GT(green / faces, 0.2);
}

TEST(Terrain, GivesItsEntityTheGroundTheColliderTheSameHeightsAndOneChildForProps) {
    ArtRun run;
    Entity& island = run.engine.createEntity("Island");
    island.transform().setPosition(Vec3(100, -2, 50));
    auto& collider = island.add<HeightfieldCollider>();
    auto& terrain = island.add<Terrain>();
    ASSERT_TRUE(terrain.built());
    ASSERT_NE(island.get<MeshRenderer>(), nullptr);
    EXPECT_EQ(island.get<MeshRenderer>()->drawnMesh(), terrain.world()->ground());
    ASSERT_NE(terrain.props(), nullptr);
    EXPECT_EQ(terrain.props()->parent(), &island);
    EXPECT_EQ(terrain.props()->get<MeshRenderer>()->drawnMesh(), terrain.world()->props());
    EXPECT_EQ(collider.heightfield().heights, terrain.world()->heightfield().heights);

    // Physics and picture agree: a ray straight down lands where heightAt says, in world space.
    run.engine.runFrames(1);
    for (const Vec2& p :
         {Vec2(100, 50), Vec2(-317, 411), Vec2(480, -260), terrain.world()->recipe().nestLedge}) {
        const Vec3 from(p.x + 3.3f, 1000, p.y - 7.1f);
        const auto hit = PhysicsWorld::of(run.engine)->raycast(from, -axis::up, 2000);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, terrain.heightAt(from.x, from.z), 0.02f);
    }
    EXPECT_FLOAT_EQ(terrain.waterLevel(), -2);
    EXPECT_EQ(terrain.nestLedge(), terrain.world()->places().nestLedge + Vec3(100, -2, 50));
    EXPECT_NEAR(terrain.nestLedge().y, terrain.heightAt(terrain.nestLedge().x, terrain.nestLedge().z), 1e-3f);
    // In the water means below the moved surface (-2), where the water covers the ground: over the
    // lake, not over the ledge however low.
    const Vec3 lake = terrain.lakeCentre(), ledge = terrain.nestLedge();
    EXPECT_TRUE(terrain.underWater(lake - Vec3(0, 0.5f, 0)));
    EXPECT_FALSE(terrain.underWater(lake + Vec3(0, 0.5f, 0)));
    EXPECT_FALSE(terrain.underWater(Vec3(ledge.x, -2.5f, ledge.z)));

    // Switching off and on again builds nothing new.
    island.setActive(false);
    island.setActive(true);
    EXPECT_EQ(island.children().size(), 1u);
    EXPECT_EQ(island.getAll<MeshRenderer>().size(), 1u);
}

TEST(Terrain, ARecipeThatDoesNotExistIsAContentProblemAndShowsNothing) {
    ArtRun run;
    Entity& e = run.engine.createEntity("Island");
    auto& terrain = e.add<Terrain>();
    ASSERT_TRUE(terrain.built());
    // The terrain was built from its default recipe first, so the steps below also check that
    // existing ground is taken away.
    terrain.recipe = "Atlantis";
    std::vector<std::string> problems;
    terrain.checkContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "no terrain recipe \"Atlantis\" in art.json (it has Island, Canyons)");
    // Activated again with the unknown name: no ground is drawn and the height is the entity's own.
    e.transform().setPosition(Vec3(0, 5, 0));
    e.setActive(false);
    e.setActive(true);
    EXPECT_FALSE(terrain.built());
    // The renderer and the props child from the first build are still there, only without a mesh.
    // Both pointers are used unchecked here.
    EXPECT_EQ(e.get<MeshRenderer>()->drawnMesh(), nullptr);
    EXPECT_EQ(terrain.props()->get<MeshRenderer>()->drawnMesh(), nullptr);
    EXPECT_FLOAT_EQ(terrain.heightAt(0, 0), 5);
}

}  // namespace
}  // namespace eyrie
