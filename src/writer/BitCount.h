// The set bits of a word, counted inline: std::popcount becomes a library call where the
// build may not assume the processor's own instruction, and the edge and face lookups of a
// large mesh count at every step.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vr2tarn {

inline std::size_t bitCount(uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<std::size_t>((bits * 0x0101010101010101ULL) >> 56);
}

}  // namespace vr2tarn
