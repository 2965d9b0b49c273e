// The ground's levels of detail: whatever level each tile is drawn at, the tiles together must
// cover the ground exactly, with no crack and no overlap between neighbours at different levels;
// at full detail they must be the ground mesh itself; and the props' levels hold every tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "engine/art/terrain_world.h"
#include "engine/render/level_of_detail.h"

namespace eyrie {
namespace {

using art::TerrainWorld;

// 18 cells: tiles of 8, 8 and 2 cells, so the last row and column of tiles have cells cut short
// at the coarser levels.
TerrainRecipe recipe() {
    TerrainRecipe r;
    r.name = "Small";
    r.seed = 5;
    r.cells = 18;
    r.size = 1152;
    r.islandRadius = 400;
    r.river = {{-200, 100}, {-300, -250}};
    return r;
}

using Point = std::array<float, 3>;
using Edge = std::pair<Point, Point>;

Point key(const Vec3& p) {
    return {p.x, p.y, p.z};
}

struct Drawn {
    std::vector<std::array<Vec3, 3>> triangles;
};

// Every triangle the tiles give when drawn at `levelOf`, all of them in view.
Drawn draw(const LevelMesh& mesh, const std::vector<int>& levelOf) {
    std::vector<std::pair<float, std::size_t>> visible;
    for (std::size_t i = 0; i < mesh.tiles.size(); ++i)
        visible.push_back({static_cast<float>(i), i});
    std::vector<IndexRun> runs;
    tileRuns(mesh, levelOf, visible, runs);
    Drawn out;
    for (const IndexRun& run : runs) {
        for (std::uint32_t i = run.first; i < run.first + run.count; i += 3) {
            out.triangles.push_back({mesh.mesh->vertices[mesh.mesh->indices[i]].position,
                                     mesh.mesh->vertices[mesh.mesh->indices[i + 1]].position,
                                     mesh.mesh->vertices[mesh.mesh->indices[i + 2]].position});
        }
    }
    return out;
}

// Holds when the triangles cover the ground's square once: their area seen from above adds up to
// the square's, and every edge inside the square is shared by exactly two triangles (a crack or a
// corner of one tile on its neighbour's edge leaves an edge with one).
void expectWatertight(const Drawn& drawn, float size) {
    double area = 0;
    std::map<Edge, int> edges;
    for (const auto& t : drawn.triangles) {
        const Vec3 &a = t[0], &b = t[1], &c = t[2];
        area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5;
        for (int i = 0; i < 3; ++i) {
            Point p = key(t[static_cast<std::size_t>(i)]), q = key(t[static_cast<std::size_t>((i + 1) % 3)]);
            if (q < p)
                std::swap(p, q);
            ++edges[{p, q}];
        }
    }
    EXPECT_NEAR(area, double(size) * double(size), 1e-3 * double(size) * double(size));
    const float half = size * 0.5f;
    const auto onRim = [&](const Point& p) {
        return std::abs(std::abs(p[0]) - half) < 1e-3f || std::abs(std::abs(p[2]) - half) < 1e-3f;
    };
    int open = 0;
    for (const auto& [edge, uses] : edges) {
        const bool rim = onRim(edge.first) && onRim(edge.second) &&
                         (std::abs(edge.first[0] - edge.second[0]) < 1e-3f ||
                          std::abs(edge.first[2] - edge.second[2]) < 1e-3f);
        if (uses != (rim ? 1 : 2))
            ++open;
    }
    EXPECT_EQ(open, 0) << "edges used once inside the ground or more than twice";
}

class GroundLevels : public ::testing::Test {
  protected:
    TerrainWorld world{recipe()};
    const LevelMesh& levels = *world.groundLevels();
    std::size_t tiles() const { return levels.tiles.size(); }
};

TEST_F(GroundLevels, AreAGridOfTilesAtThreeLevels) {
    EXPECT_EQ(levels.kind, DetailKind::Ground);
    EXPECT_EQ(levels.columns, 3);
    EXPECT_EQ(levels.rows, 3);
    EXPECT_EQ(tiles(), 9u);
    EXPECT_EQ(levels.levels, TerrainWorld::kGroundLevels);
}

TEST_F(GroundLevels, AtFullDetailAreTheGroundMeshItself) {
    const Drawn drawn = draw(levels, std::vector<int>(tiles(), 0));
    std::vector<std::array<Point, 3>> got, want;
    for (const auto& t : drawn.triangles)
        got.push_back({key(t[0]), key(t[1]), key(t[2])});
    const Mesh& ground = *world.ground();
    for (std::size_t i = 0; i < ground.indices.size(); i += 3)
        want.push_back({key(ground.vertices[ground.indices[i]].position),
                        key(ground.vertices[ground.indices[i + 1]].position),
                        key(ground.vertices[ground.indices[i + 2]].position)});
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(GroundLevels, MeetWithoutCracksWhateverLevelEachTileHas) {
    std::vector<std::vector<int>> assignments;
    assignments.reserve(static_cast<std::size_t>(levels.levels) + 60);
    for (int level = 0; level < levels.levels; ++level)
        assignments.push_back(std::vector<int>(tiles(), level));
    std::mt19937 dice(11);
    for (int i = 0; i < 60; ++i) {
        std::vector<int> mixed(tiles());
        for (int& l : mixed)
            l = static_cast<int>(dice() % static_cast<unsigned>(levels.levels));
        assignments.push_back(mixed);
    }
    for (const auto& levelOf : assignments) {
        SCOPED_TRACE(::testing::PrintToString(levelOf));
        expectWatertight(draw(levels, levelOf), recipe().size);
    }
}

TEST_F(GroundLevels, CoarserLevelsDrawFewerTriangles) {
    std::size_t previous = 0;
    for (int level = 0; level < levels.levels; ++level) {
        const std::size_t count = draw(levels, std::vector<int>(tiles(), level)).triangles.size();
        if (level > 0) {
            EXPECT_LT(count * 3, previous) << "level " << level;  // at least 3x fewer
        }
        previous = count;
    }
}

TEST(PropsLevels, HoldEveryTreeAndRockAtEachLevelInFewerFaces) {
    TerrainRecipe r = recipe();
    r.trees = 40;
    r.rocks = 10;
    const TerrainWorld world(r);
    const LevelMesh& props = *world.propsLevels();
    ASSERT_EQ(props.kind, DetailKind::Props);
    ASSERT_EQ(props.levels, 3);
    std::array<std::size_t, 3> triangles{};
    for (const LevelTile& tile : props.tiles) {
        for (std::size_t level = 0; level < 3; ++level) {
            ASSERT_GT(tile.body[level].count, 0u) << "a tile with props has them at every level";
            triangles[level] += tile.body[level].count / 3;
        }
    }
    EXPECT_EQ(triangles[0], world.props()->triangleCount());
    EXPECT_LT(triangles[1], triangles[0]);
    EXPECT_LT(triangles[2] * 3, triangles[1]);
}

}  // namespace
}  // namespace eyrie
