// The game's one random generator, seeded once per run (--seed). Same seed, same sequence, on every
// machine: the mapping from raw bits to ranges is ours, not the standard library's.
#pragma once

#include <cstdint>

namespace eyrie {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t nextBits();
    // A whole number in [low, high): the upper bound is excluded. Returns low when high <= low.
    int range(int low, int high);
    // A number in [low, high]: both ends included.
    float range(float low, float high);
    // A number in [0, 1], both ends included.
    float value();

  private:
    std::uint64_t state_[4] = {};
};

}  // namespace eyrie
