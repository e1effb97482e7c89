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
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// True when the command line names a large world: the word after -i, or any free word
// (the modern form's inputs) that is a regular file of that size. Words after -o name the
// scene file and are passed over.
bool convertsLargeWorld(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "-o") == 0 || std::strcmp(word, "--output") == 0) {
            ++i;
            continue;
        }
        if (std::strcmp(word, "-i") == 0 || std::strcmp(word, "--input") == 0) {
            if (++i >= argc) return false;
            word = argv[i];
        } else if (word[0] == '-') {
            continue;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(word, error)) continue;
        const std::uintmax_t size = std::filesystem::file_size(word, error);
        if (!error && size >= kLargeWorld) return true;
    }
    return false;
}

// True when /proc/self/exe is this program's own file: the file mapped where this
// function's code lies. It is not when the program runs under the dynamic loader
// (`ld-linux-x86-64.so.2 vr2tarn`) or an emulator such as valgrind, where starting
// /proc/self/exe again would start the loader or the emulator without the program.
bool selfIsRunningProgram()
{
    struct stat self {};
    if (::stat("/proc/self/exe", &self) != 0) return false;
    const auto code = reinterpret_cast<std::uintptr_t>(&selfIsRunningProgram);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long from = 0, to = 0, offset = 0, inode = 0;
        unsigned major = 0, minor = 0;
        char permissions[8] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %x:%x %llu", &from, &to, permissions, &offset, &major,
                        &minor, &inode) != 7)
            continue;
        if (code < from || code >= to) continue;
        return inode == static_cast<unsigned long long>(self.st_ino) && major == major(self.st_dev) &&
               minor == minor(self.st_dev);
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
    if (!selfIsRunningProgram()) return;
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
