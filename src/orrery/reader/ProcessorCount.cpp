/*
 * Asks the system once, on the first call; a later affinity change goes unseen.
 */
#include "orrery/reader/ProcessorCount.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace orrery {

bool twoCoresFree()
{
    static const bool free = [] {
#if defined(__linux__)
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) >= 2;
#endif
        // Also reached when the affinity call fails; an unknown count is 0, giving false.
        return std::thread::hardware_concurrency() >= 2;
    }();
    return free;
}

}  // namespace orrery
