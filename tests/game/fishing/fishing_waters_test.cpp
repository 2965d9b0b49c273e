// The fishing levels' fish in the lake and the river as the content lays them out. A player comes
// down to snatch a fish and is often a little steep or late in pulling out: the bed under every fish
// lies deep enough for that, and open water reaches far enough round it to turn back to it low.
// (The sea's fish of the later levels lie off the coast, where the sea floor shelves gently.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/art.h"
#include "game/fishing/SwimmingFish.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

constexpr float kDeep = 6;        // the bed at least this far down under the fish's circle
constexpr float kCircleRoom = 3;  // ... and this far beyond it
constexpr float kOpenWater = 20;  // water all round the fish's spot this far out
constexpr float kNearRiver = 40;  // a fish this near the river's line swims in the river
constexpr int kDirections = 16;

float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t));
}

class FishingWatersTest : public GameplayRun {
  protected:
    const Terrain* ground = nullptr;
    std::vector<Vec2> river;
    Vec2 lake{0, 0};
    float lakeReach = 0;

    void SetUp() override {
        GameplayRun::SetUp();
        store().setInt(game::ProgressKeys::Level, 1);
        store().setInt(game::ProgressKeys::Mode, 1);
        start("FishingGameplay");
        ground = at("World/Island").get<Terrain>();
        ASSERT_NE(ground, nullptr);
        ASSERT_TRUE(ground->built());
        for (const Vec3& point : ground->riverPoints())
            river.emplace_back(point.x, point.z);
        ASSERT_GE(river.size(), 2u);
        const Vec3 centre = ground->lakeCentre();
        lake = {centre.x, centre.z};
        // The lake reaches as far as water covers the ground straight out from its centre.
        while (ground->waterCovers(lake.x + lakeReach + 1, lake.y))
            ++lakeReach;
        ASSERT_GT(lakeReach, kOpenWater);
    }

    bool inland(const Vec2& p) const {
        if (glm::length(p - lake) <= lakeReach)
            return true;
        for (std::size_t i = 0; i + 1 < river.size(); ++i) {
            if (distanceToSegment(p, river[i], river[i + 1]) <= kNearRiver)
                return true;
        }
        return false;
    }
};

TEST_F(FishingWatersTest, EveryLakeAndRiverFishSwimsOverDeepOpenWater) {
    const float surface = ground->waterLevel();
    int inlandFish = 0;
    for (int level = 1; level <= 10; ++level) {
        for (const auto& child : at("Levels/Level " + std::to_string(level)).children()) {
            const auto* swim = child->get<game::SwimmingFish>();
            const Vec3 spot = child->transform().position();
            if (!swim || !inland({spot.x, spot.z}))
                continue;
            ++inlandFish;
            const std::string where = "level " + std::to_string(level) + " " + child->name();
            float shallowest = 1e9f;
            bool open = true;
            for (int k = 0; k < kDirections; ++k) {
                const float angle = 6.2831853f * static_cast<float>(k) / kDirections;
                const Vec2 way{std::cos(angle), std::sin(angle)};
                const Vec2 edge = Vec2(spot.x, spot.z) + way * (swim->radius + kCircleRoom);
                shallowest = std::min(shallowest, surface - ground->heightAt(edge.x, edge.y));
                const Vec2 out = Vec2(spot.x, spot.z) + way * kOpenWater;
                open = open && ground->waterCovers(out.x, out.y);
            }
            EXPECT_GE(shallowest, kDeep) << where << " swims over shallow water";
            EXPECT_TRUE(open) << where << " has ground within " << kOpenWater << " m";
        }
    }
    // Levels 1 to 3 alone hold 12 fish in the lake and the river.
    EXPECT_GE(inlandFish, 12);
}

}  // namespace
}  // namespace eyrie::testing
