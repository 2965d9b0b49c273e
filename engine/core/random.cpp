/*
 * Produces a repeatable stream of 64-bit values from a seed and maps it to whole numbers and
 * floats. Every draw advances the shared state, so the order and number of calls decide what later
 * calls return.
 */
#include "engine/core/random.h"

namespace eyrie {

namespace {
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // `splitMix` advances `seed` on each pass, so the four words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : state_) {
        s = splitMix(seed);
    }
}

// xoshiro256**: fast, small state, good statistical quality.
std::uint64_t Random::nextBits() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int low, int high) {
    // An empty range returns without a draw, leaving the sequence where it was.
    if (high <= low) {
        return low;
    }
    // Widening first keeps the subtraction from overflowing int when the bounds lie far apart.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t bits = nextBits();
    while (bits >= limit) {
        bits = nextBits();
    }
    return static_cast<int>(low + static_cast<std::int64_t>(bits % span));
}

float Random::value() {
    // 24 bits map exactly onto float steps; dividing by 2^24 - 1 makes 1.0 reachable.
    const auto bits = static_cast<std::uint32_t>(nextBits() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float low, float high) {
    return low + (high - low) * value();
}

}  // namespace eyrie
