// The broad phase against brute force: whatever the grid files, its queries and pair sweeps must
// report exactly the overlapping boxes, across negative and positive cells, crowded cells (whose
// items spill from the slot into a list and back), moves, removals and the table growing.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "engine/physics/spatial_grid.h"

namespace eyrie::testing {
namespace {

struct GridCase {
    const char* name;
    float spread;   // boxes' corners within [-spread, spread] on each axis
    float largest;  // widest box
    int items;
};

class SpatialGridTest : public ::testing::TestWithParam<GridCase> {
  protected:
    std::mt19937 random{11};
    std::vector<Aabb> boxes;
    std::vector<bool> filed;
    SpatialGrid grid;

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Aabb randomBox() {
        const float s = GetParam().spread;
        const Vec3 lo{uniform(-s, s), uniform(-s, s), uniform(-s, s)};
        const float w = GetParam().largest;
        return {lo, lo + Vec3(uniform(0, w), uniform(0, w), uniform(0, w))};
    }

    std::set<std::uint32_t> queried(const Aabb& box) {
        std::set<std::uint32_t> seen;
        grid.query(box, boxes, [&](std::uint32_t item) { EXPECT_TRUE(seen.insert(item).second) << item; });
        return seen;
    }
    std::set<std::uint32_t> expected(const Aabb& box) const {
        std::set<std::uint32_t> hits;
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            if (filed[i] && boxes[i].overlaps(box))
                hits.insert(i);
        }
        return hits;
    }
    void expectPairsAsBruteForce() {
        std::set<std::pair<std::uint32_t, std::uint32_t>> pairs, want;
        grid.forEachPair(
            boxes, [](std::uint32_t, std::uint32_t) { return true; },
            [&](std::uint32_t a, std::uint32_t b) {
                EXPECT_TRUE(pairs.insert(std::minmax(a, b)).second) << a << "-" << b << " twice";
            });
        for (std::uint32_t a = 0; a < boxes.size(); ++a) {
            for (std::uint32_t b = a + 1; b < boxes.size(); ++b) {
                if (filed[a] && filed[b] && boxes[a].overlaps(boxes[b]))
                    want.insert({a, b});
            }
        }
        EXPECT_EQ(pairs, want);
    }
};

TEST_P(SpatialGridTest, ReportsExactlyTheOverlappingBoxesThroughMovesAndRemovals) {
    grid.reset(2.f);
    const int n = GetParam().items;
    for (int i = 0; i < n; ++i) {
        boxes.push_back(randomBox());
        filed.push_back(true);
        grid.place(static_cast<std::uint32_t>(i), boxes.back());
    }
    auto check = [&] {
        for (int q = 0; q < 40; ++q) {
            const Aabb box = randomBox();
            ASSERT_EQ(queried(box), expected(box));
        }
        expectPairsAsBruteForce();
    };
    check();
    // Small moves (some cells change), jumps far away, removals and returns.
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            switch ((i + static_cast<std::uint32_t>(round)) % 4) {
                case 0: {
                    const Vec3 shift{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
                    boxes[i] = {boxes[i].min + shift, boxes[i].max + shift};
                    break;
                }
                case 1:
                    boxes[i] = randomBox();
                    break;
                case 2:
                    filed[i] = !filed[i];
                    break;
                default:
                    continue;
            }
            filed[i] ? grid.place(i, boxes[i]) : grid.remove(i);
        }
        check();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SpatialGridTest,
    ::testing::Values(GridCase{"Sparse", 200.f, 3.f, 300},  // mostly one item a cell, the table grows
                      GridCase{"Crowded", 3.f, 1.5f, 120},  // dozens a cell: lists fill and empty
                      GridCase{"Wide", 20.f, 9.f, 150}),    // each box over many cells, either sign
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
