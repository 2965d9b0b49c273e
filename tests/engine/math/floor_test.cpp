// floorToInt: the broad phase and the terrain's cell lookups floor every coordinate through it, so it
// must agree with std::floor everywhere they use it (within +-1e9, where they clamp).
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/math.h"

namespace eyrie {
namespace {

std::int32_t reference(float v) {
    return static_cast<std::int32_t>(std::floor(v));
}

TEST(FloorToInt, AgreesWithFloorOnEdgesAndAcrossTheRange) {
    const float below1 = std::nextafter(1.f, 0.f);
    const float cases[] = {0.f,
                           -0.f,
                           0.5f,
                           -0.5f,
                           1.f,
                           -1.f,
                           below1,
                           -below1,
                           1e-7f,
                           -1e-7f,
                           2.5f,
                           -2.5f,
                           -3.f,
                           16777215.f,
                           -16777215.f,
                           16777216.f,
                           -16777216.f,
                           1e9f,
                           -1e9f,
                           123456.78f,
                           -123456.78f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min()};
    for (float v : cases)
        EXPECT_EQ(floorToInt(v), reference(v)) << v;
    // Every step of 1/8 either side of whole numbers, as cell coordinates are, over a few thousand cells.
    for (int i = -20000; i <= 20000; ++i) {
        const float v = static_cast<float>(i) * 0.125f;
        ASSERT_EQ(floorToInt(v), reference(v)) << v;
        ASSERT_EQ(floorToInt(std::nextafter(v, -1e9f)), reference(std::nextafter(v, -1e9f))) << v;
    }
}

}  // namespace
}  // namespace eyrie
