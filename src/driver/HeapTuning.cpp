#include "driver/HeapTuning.h"
#include "driver/LeakChecking.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#if defined(__GLIBC__) && defined(__linux__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 35)
#include <malloc.h>
#include <unistd.h>
#define VR2TARN_TUNE_GLIBC_HEAP 1
#endif
#if VR2TARN_LEAK_CHECKED
#undef VR2TARN_TUNE_GLIBC_HEAP
#endif

namespace vr2tarn {

#if defined(VR2TARN_TUNE_GLIBC_HEAP)
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageTunable = "glibc.malloc.hugetlb=1";
// The heap grows 16 MiB at a time and never gives back its freed top: a run ends soon after
// its largest moment, so memory given back would only be asked for again.
constexpr const char* kGrowthTunables = "glibc.malloc.top_pad=16777216:glibc.malloc.trim_threshold=4294967295";

// True when the kernel hands out huge pages to memory that asks for them.
bool hugePagesOnRequest()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[madvise]") != std::string::npos || text.find("[always]") != std::string::npos;
}

// Worlds below this size finish before page faults matter: the restart costs 2 to 3 ms,
// which is a small world's whole run. Measured in pairs: a 236 KB mesh ran 1.25 times as long
// with the restart, a 367 KB one 0.91 times, an 877 KB one 0.82 times, a 970 KB world of
// 10,000 nested Transforms 0.52 times.
constexpr std::uintmax_t kLargeWorld = std::uintmax_t{1} << 19;

// True when the command line names an input file ("-i" and a path) of a large world.
bool convertsLargeWorld(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-i") != 0) continue;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(argv[i + 1], error);
        return !error && size >= kLargeWorld;
    }
    return false;
}

}  // namespace
#endif

void tuneHeapForLargeWorld(int argc, char** argv)
{
#if defined(VR2TARN_TUNE_GLIBC_HEAP)
    // The one helper thread (a large mesh's edge pass) allocates next to nothing: in the main
    // heap that is a few bytes, in an arena of its own a fresh page, a huge one (2 MiB more
    // peak memory) under the huge-page setting.
    mallopt(M_ARENA_MAX, 1);
    // Tunables already set (by the user, or by this program before it restarted) stand as
    // they are.
    const char* current = std::getenv(kTunables);
    if (current != nullptr && *current != '\0') return;
    if (argv == nullptr || !convertsLargeWorld(argc, argv)) return;
    std::string tunables;
    if (hugePagesOnRequest()) {
        tunables += kHugePageTunable;
        tunables += ':';
    }
    tunables += kGrowthTunables;
    if (setenv(kTunables, tunables.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not restarted: go on with the allocator as it is; the settings stay in the
    // environment, so nothing here is tried again.
#else
    (void)argc;
    (void)argv;
#endif
}

}  // namespace vr2tarn
