/*
 * Draws two random words on first call and keeps their combination.
 */
#include "writer/ProcessSeed.h"

#include <random>

namespace vr2tarn {

std::uint64_t processSeed()
{
    // Concurrent first callers wait for one initialisation.
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

}  // namespace vr2tarn
