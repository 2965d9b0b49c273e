/*
 * Blends hashed values at the corners of a unit grid into smooth noise, then sums finer, weaker
 * layers of it, either plainly or folded into crests.
 */
#include "engine/art/noise.h"

#include <cmath>

namespace eyrie::art {

namespace {
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
}  // namespace

float valueNoise(float x, float z, std::uint32_t seed) {
    // Floor, not truncation, picks the cell: x = -0.3 lies in cell -1, 0.7 of the way across.
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = fade(x - fx), tz = fade(z - fz);
    const float a = unitFromHash(hashCell(ix, iz, seed));
    const float b = unitFromHash(hashCell(ix + 1, iz, seed));
    const float c = unitFromHash(hashCell(ix, iz + 1, seed));
    const float d = unitFromHash(hashCell(ix + 1, iz + 1, seed));
    return mix(mix(a, b, tx), mix(c, d, tx), tz);
}

float fractalNoise(float x, float z, std::uint32_t seed, int octaves) {
    float sum = 0, weight = 0, amplitude = 1, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x * scale, z * scale, seed + static_cast<std::uint32_t>(i) * 1013u);
        weight += amplitude;
        amplitude *= 0.5f;
        scale *= 2.03f;  // not exactly 2, so the octaves' grids do not line up
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing brings the sum back to [0, 1]. `octaves`
    // must be at least 1, or this is 0 / 0.
    return sum / weight;
}

float ridgedNoise(float x, float z, std::uint32_t seed, int octaves) {
    float sum = 0, weight = 0, amplitude = 1, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        const float n = valueNoise(x * scale, z * scale, seed + static_cast<std::uint32_t>(i) * 7919u);
        // n = 0.5 gives 1 and n = 0.25 gives 0.5, which squaring lowers to 0.25, narrowing the
        // crest.
        const float crest = 1 - std::fabs(2 * n - 1);
        sum += amplitude * crest * crest;
        weight += amplitude;
        amplitude *= 0.5f;
        scale *= 2.03f;
    }
    return sum / weight;
}

}  // namespace eyrie::art
