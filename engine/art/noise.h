// Seeded hashing and noise for the procedural art. Everything here is integer hashing and plain
// float arithmetic (+, -, *, /, floor): no library distributions and no transcendental functions,
// so a recipe and its seed give the same numbers on every machine and compiler.
#pragma once

#include <cstdint>

#include "engine/math/hash.h"

namespace eyrie::art {

using eyrie::hash32;  // the engine's integer hash (engine/math/hash.h)

constexpr std::uint32_t hashCell(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    return hash32(static_cast<std::uint32_t>(x) * 0x9e3779b1u ^
                  hash32(static_cast<std::uint32_t>(z) * 0x85ebca77u ^ hash32(seed)));
}

// [0, 1) from a hash.
constexpr float unitFromHash(std::uint32_t h) {
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

constexpr float clamp01(float x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// 0 at or before `from`, 1 at or after `to` (either order), smooth in between.
constexpr float smoothstep(float from, float to, float x) {
    const float t = clamp01((x - from) / (to - from));
    return t * t * (3 - 2 * t);
}

constexpr float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Smooth value noise in [0, 1] with features about one unit apart.
float valueNoise(float x, float z, std::uint32_t seed);
// Octaves of value noise, each twice as fine and half as strong; in [0, 1].
float fractalNoise(float x, float z, std::uint32_t seed, int octaves);
// Sharp crests where the noise crosses its middle (mountain ridges); in [0, 1].
float ridgedNoise(float x, float z, std::uint32_t seed, int octaves);

// A deterministic stream of numbers from a seed, for scattering and jitter.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : state_(hash32(seed ^ 0x2545f491u)) {}
    std::uint32_t next() {
        state_ += 0x9e3779b9u;
        return hash32(state_);
    }
    float unit() { return unitFromHash(next()); }  // [0, 1)
    float range(float low, float high) { return low + (high - low) * unit(); }

  private:
    std::uint32_t state_;
};

}  // namespace eyrie::art
