// Confines a fuzz target's file access to a scratch folder: the process moves into a
// fresh temporary folder, and the library may open only relative names below it (no
// absolute paths, no ".."), so that Inline and EXTERNPROTO urls in a fuzzed world never
// reach the rest of the file system. Messages are formatted but not written. The run-wide
// budgets are set low, so that inputs reaching them are found and cost little.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orrery/node/Limits.h"
#include "orrery/node/System.h"

using namespace orrery;

class FuzzSandbox : public System {
public:
    static void install()
    {
        static FuzzSandbox sandbox;
        systemServices = &sandbox;
        Budgets& budget = budgets();
        budget.nodesPerLoad = 20'000;
        budget.protoInstancesPerLoad = 2'000;
        budget.nodesConverted = 20'000;
        budget.sceneFileBytes = std::uint64_t{4} << 20;
        budget.dumpBytes = std::uint64_t{4} << 20;
        budget.textLetters = 2'000;
    }

    std::FILE* openFile(const char* path, const char* mode) override
    {
        if (!insideScratch(path)) {
            errno = EACCES;
            return nullptr;
        }
        return System::openFile(path, mode);
    }

protected:
    void writeText(Channel, std::string_view) override {}

private:
    FuzzSandbox()
    {
        char pattern[] = "/tmp/vr2tarn-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
    }

    static bool insideScratch(std::string_view path)
    {
        if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos) return false;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find_first_of("/\\", start);
            if (end == std::string_view::npos) end = path.size();
            if (path.substr(start, end - start) == "..") return false;
            start = end + 1;
        }
        return true;
    }
};
