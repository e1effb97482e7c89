/*
 * Rounds a block inward to whole 4096-byte pages and asks Linux to populate them.
 */
#include "orrery/reader/PagePrefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orrery {

void prefaultPages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    // For data at 0x1100 and 0x3000 bytes, begin is 0x2000 and end 0x4000: two whole pages, the
    // partial edges left out.
    const std::uintptr_t begin = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace orrery
