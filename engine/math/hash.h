// A well-mixed 32-bit integer hash (xor-shift-multiply), for procedural content that must come out the
// same on every machine: noise for the art, jitter for the synthesizer. Not for security.
#pragma once

#include <cstdint>

namespace eyrie {

constexpr std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace eyrie
