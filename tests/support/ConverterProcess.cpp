#include "support/ConverterProcess.h"

#include <sched.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace ta {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ConverterResult runConverter(const std::string& world, const std::string& arguments)
{
    std::string pattern = (fs::temp_directory_path() / "vr2tarn-ta-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path work(pattern);
    std::ofstream(work / "in.wrl", std::ios::binary) << world;
    const std::string command = "cd '" + work.string() + "' && timeout 120 '" + VR2TARN_BINARY +
                                "' -i in.wrl -o out.ta " + arguments + " >/dev/null 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    ConverterResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (result.status == 124) result.status = -1;
    result.scene = readFile(work / "out.ta");
    result.errors = readFile(work / "stderr.txt");
    result.dump = readFile(work / "test_out.wrl");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return result;
}

bool twoProcessorsAllowed()
{
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

ConverterResult runConverterOnOneProcessor(const std::string& world, const std::string& arguments)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    // The converter inherits this process's processors.
    if (sched_setaffinity(0, sizeof one, &one) != 0) return {};
    ConverterResult result = runConverter(world, arguments);
    sched_setaffinity(0, sizeof allowed, &allowed);
    return result;
}

std::string withoutDateLine(std::string scene)
{
    const std::size_t at = scene.find("//Last modified:");
    if (at != std::string::npos) scene.erase(at, scene.find('\n', at) - at);
    return scene;
}

}  // namespace ta

}  // namespace testsupport
