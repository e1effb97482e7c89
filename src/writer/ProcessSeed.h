// A random number drawn once per process, mixed into the hashes of tables whose keys come
// from the world (vertex pairs, names): without it a world could be built whose keys all
// land in one slot, and the table would turn linear work into quadratic work.
#pragma once
#include <cstdint>

std::uint64_t processSeed();
