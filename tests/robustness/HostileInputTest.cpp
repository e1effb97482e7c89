// Small hostile inputs that ask for unbounded work, memory or blocking reads, and the
// honesty of the output files, each run by the real program in a process of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SceneFileChecker.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct ProgramRun {
    int status = -1;  // -1: ended by a signal
    int signal = 0;
    std::string errors;
};

// Starts the program in `folder` (standard input from /dev/null), with the address space
// limited to `addressSpaceBytes` when that is not 0.
pid_t start(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& errorFile,
            rlim_t addressSpaceBytes = 0)
{
    std::vector<std::string> words{VR2TARN_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (addressSpaceBytes != 0) {
            const rlimit limit{addressSpaceBytes, addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (::chdir(folder.c_str()) != 0 || in < 0) ::_exit(126);
        const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

ProgramRun finish(pid_t child, const fs::path& errorPath)
{
    ProgramRun run;
    int raw = 0;
    ::waitpid(child, &raw, 0);
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    run.errors = readFile(errorPath);
    return run;
}

ProgramRun runProgram(const fs::path& folder, const std::vector<std::string>& arguments, rlim_t addressSpaceBytes = 0)
{
    return finish(start(folder, arguments, "stderr.txt", addressSpaceBytes), folder / "stderr.txt");
}

std::string structuralFaults(const fs::path& sceneFile)
{
    std::string faults;
    for (const SceneFileViolation& v : checkSceneFile(readFile(sceneFile)))
        if (!v.fromInput && faults.size() < 2000) faults += std::to_string(v.line) + ": " + v.message + "\n";
    return faults;
}

class HostileInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parameterised names hold a "/": the folder takes "_" in its place.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = fs::temp_directory_path() / ("vr2tarn_hostile_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    // Names in the folder other than the ones given (left-over temporary files).
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
        }
        return stray;
    }
    fs::path folder_;
};

// Groups that each use the one before twice, and PROTOs whose bodies instantiate the
// one before twice: a few kilobytes asking for 2^40 nodes end at a budget, with the
// message naming it, status 1, and a sound scene file and dump of what was done.
std::string ladderWorld()
{
    std::string ladder = "#VRML V2.0 utf8\nDEF G0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 40; ++i)
        ladder += "DEF G" + std::to_string(i) + " Group { children [ USE G" + std::to_string(i - 1) +
                  " Transform { children USE G" + std::to_string(i - 1) + " } ] }\n";
    return ladder;
}

std::string fanOutWorld()
{
    std::string fan = "#VRML V2.0 utf8\nPROTO P0 [ ] { Shape { geometry Box { } } }\n";
    for (int i = 1; i <= 40; ++i)
        fan += "PROTO P" + std::to_string(i) + " [ ] { Group { children [ P" + std::to_string(i - 1) + " { } P" +
               std::to_string(i - 1) + " { } ] } }\n";
    return fan + "P40 { }\n";
}

struct ExponentialCase {
    const char* name;
    std::string (*world)();
    const char* option;
    const char* dump;  // the single-letter form names its dump test_out.wrl, the other form after -o
};

// Each case on its own: under the sanitizers one conversion to the budget takes minutes.
class ExponentialWorlds : public HostileInputTest, public testing::WithParamInterface<ExponentialCase> {};

// With --instances too: the ladder's levels are then written once each, but its mesh has
// a place for every path to it and each place joins its shading group by its own path; the
// fan-out's PROTO instances are separate nodes, written as copies.
TEST_P(ExponentialWorlds, EndAtABudget)
{
    const ExponentialCase& c = GetParam();
    writeFile(folder_ / "in.wrl", c.world());
    std::vector<std::string> arguments{"-d", "-i", "in.wrl", "-o", "out.ta"};
    if (*c.option != '\0') arguments.push_back(c.option);
    const ProgramRun run = runProgram(folder_, arguments);
    EXPECT_EQ(run.status, 1) << run.errors.substr(0, 2000);
    EXPECT_NE(run.errors.find("budget"), std::string::npos) << run.errors.substr(0, 2000);
    EXPECT_EQ(structuralFaults(folder_ / "out.ta"), "");
    EXPECT_TRUE(fs::exists(folder_ / c.dump));
}

INSTANTIATE_TEST_SUITE_P(Hostile, ExponentialWorlds,
                         testing::Values(ExponentialCase{"Ladder", ladderWorld, "", "test_out.wrl"},
                                         ExponentialCase{"FanOut", fanOutWorld, "", "test_out.wrl"},
                                         ExponentialCase{"LadderInstances", ladderWorld, "--instances", "out_out.wrl"},
                                         ExponentialCase{"FanOutInstances", fanOutWorld, "--instances", "out_out.wrl"}),
                         [](const testing::TestParamInfo<ExponentialCase>& info) { return info.param.name; });

// A gzip stream holding a 10 GiB string, under a 1 GiB address space: the run ends with
// the out-of-memory message and status 1, not an abort, and leaves no temporary file.
TEST_F(HostileInputTest, RunningOutOfMemoryEndsWithAMessage)
{
    if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory does not fit a 1 GiB address space";
    // One gzip member of 1 MiB of letters, repeated: concatenated members read as one stream.
    const std::string letters(std::size_t{1} << 20, 'a');
    std::vector<unsigned char> member(compressBound(letters.size()) + 64);
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    auto compress = [&](const std::string& text) {
        std::vector<unsigned char> out(compressBound(text.size()) + 64);
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const auto head = compress("#VRML V2.0 utf8\nWorldInfo { info \"");
    const auto body = compress(letters);
    deflateEnd(&z);
    {
        std::ofstream out(folder_ / "big.wrl.gz", std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        for (int i = 0; i < 10 * 1024; ++i)
            out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    }
    const ProgramRun run = runProgram(folder_, {"-i", "big.wrl.gz", "-o", "out.ta"}, rlim_t{1} << 30);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Error: out of memory"), std::string::npos) << run.errors.substr(0, 2000);
    EXPECT_EQ(strayFiles({"big.wrl.gz", "stderr.txt"}), std::vector<std::string>{});
}

// Two runs writing the same scene file at once each succeed, and what stays is one whole
// file (one of the two), never a mix.
TEST_F(HostileInputTest, ConcurrentRunsLeaveAWholeFile)
{
    std::string small = "#VRML V2.0 utf8\n", large = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 200; ++i) small += "Transform { translation 1 2 3 children Shape { geometry Box { } } }\n";
    for (int i = 0; i < 3000; ++i) large += "Transform { children Shape { geometry Sphere { } } }\n";
    writeFile(folder_ / "small.wrl", small);
    writeFile(folder_ / "large.wrl", large);
    ASSERT_EQ(runProgram(folder_, {"-i", "small.wrl", "-o", "small.ta"}).status, 0);
    ASSERT_EQ(runProgram(folder_, {"-i", "large.wrl", "-o", "large.ta"}).status, 0);
    // The date line may differ between runs; compare below it.
    auto body = [](const std::string& text) { return text.substr(text.find("requires")); };
    const std::string expectedSmall = body(readFile(folder_ / "small.ta"));
    const std::string expectedLarge = body(readFile(folder_ / "large.ta"));
    for (int trial = 0; trial < 4; ++trial) {
        const pid_t first = start(folder_, {"-i", "small.wrl", "-o", "same.ta"}, "err1.txt");
        const pid_t second = start(folder_, {"-i", "large.wrl", "-o", "same.ta"}, "err2.txt");
        EXPECT_EQ(finish(first, folder_ / "err1.txt").status, 0);
        EXPECT_EQ(finish(second, folder_ / "err2.txt").status, 0);
        const std::string left = body(readFile(folder_ / "same.ta"));
        EXPECT_TRUE(left == expectedSmall || left == expectedLarge) << "trial " << trial;
    }
    EXPECT_EQ(strayFiles({"small.wrl", "large.wrl", "small.ta", "large.ta", "same.ta", "err1.txt", "err2.txt",
                          "stderr.txt"}),
              std::vector<std::string>{});
}

// Write failures are reported with the path and the reason, and end with status 1; an
// earlier file of that name stays as it was.
TEST_F(HostileInputTest, WriteFailuresAreReported)
{
    writeFile(folder_ / "in.wrl", "#VRML V2.0 utf8\nShape { geometry Box { } }\n");
    {
        const ProgramRun run = runProgram(folder_, {"-i", "in.wrl", "-o", "/dev/full"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("/dev/full: " + std::string(std::strerror(ENOSPC))), std::string::npos) << run.errors;
    }
    {
        fs::create_directory(folder_ / "test_out.wrl");
        const ProgramRun run = runProgram(folder_, {"-d", "-i", "in.wrl", "-o", "out.ta"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("test_out.wrl"), std::string::npos) << run.errors;
        fs::remove(folder_ / "test_out.wrl");
    }
    {
        const ProgramRun run = runProgram(folder_, {"-i", "in.wrl", "-o", "sub/missing/x.ta"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("sub/missing/x.ta: " + std::string(std::strerror(ENOENT))), std::string::npos)
            << run.errors;
    }
}

// Inline and EXTERNPROTO urls read regular files only: a FIFO does not block the load,
// and "-" does not read standard input.
TEST_F(HostileInputTest, ReferencesReadRegularFilesOnly)
{
    ASSERT_EQ(::mkfifo((folder_ / "pipe.wrl").c_str(), 0644), 0);
    writeFile(folder_ / "in.wrl", "#VRML V2.0 utf8\n"
                                  "EXTERNPROTO P [ ] [ \"pipe.wrl#P\" \"-#P\" ]\n"
                                  "Inline { url [ \"pipe.wrl\" \"-\" ] }\n"
                                  "Shape { geometry Box { } }\n"
                                  "Group { children P { } }\n");
    const ProgramRun run = runProgram(folder_, {"-i", "in.wrl", "-o", "out.ta"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("Couldn't read url 'pipe.wrl': not a regular file"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Couldn't read EXTERNPROTO url 'pipe.wrl#P': not a regular file"), std::string::npos)
        << run.errors;
    EXPECT_EQ(structuralFaults(folder_ / "out.ta"), "");
}

}  // namespace
