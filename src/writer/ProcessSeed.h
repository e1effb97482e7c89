// A random number drawn once per process, mixed into the hashes of tables whose keys come
// from the world (vertex pairs, names): without it a world could be built whose keys all
// land in one slot, and the table would turn linear work into quadratic work.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vr2tarn {

std::uint64_t processSeed();

// A hash of a text from the world with the process's seed mixed in: which texts share a
// slot is unknown outside the run (slot orders never reach the output).
inline std::uint64_t seededTextHash(std::string_view text)
{
    std::uint64_t hash = processSeed() ^ (text.size() * 0x9e3779b97f4a7c15ULL);
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 32;
    hash *= 0x9e3779b97f4a7c15ULL;
    return hash ^ (hash >> 29);
}

}  // namespace vr2tarn
