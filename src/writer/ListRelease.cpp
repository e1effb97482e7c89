#include "writer/ListRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vr2tarn {

namespace {

// Lists from this size on are worth handing back to the system: a list freed in the middle of
// the heap otherwise stays mapped until the run ends (the heap is only ever trimmed at its top).
constexpr std::size_t kReturnedList = std::size_t{1} << 20;

}  // namespace

void ListRelease::release(List list)
{
    auto way = std::exchange(ways_[slot(list)], nullptr);
    if (!way) return;
    way();
#if defined(__GLIBC__)
    if (bytes_[slot(list)] >= kReturnedList) malloc_trim(0);
#endif
}

}  // namespace vr2tarn
