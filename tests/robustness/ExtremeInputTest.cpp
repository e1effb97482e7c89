// Generated worlds at the extremes of size, depth and byte content, each converted by
// the real program in its own process, so that a crash, a hang or runaway memory shows:
// the run must end with status 0 or 1, print no sanitizer report, stay below a memory
// bound and leave a structurally sound scene file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SceneFileChecker.h"
#include "orrery/reader/Parser.h"

using namespace orrery;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr std::string_view kHeader = "#VRML V2.0 utf8\n";
// A run longer than this is taken for a hang.
constexpr auto kHangTimeout = std::chrono::seconds(300);
// The largest of these worlds needs a few tens of MiB in a plain build. AddressSanitizer's
// shadow memory and quarantine multiply that: the deepest nesting reaches about 1.04 GiB there.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakMemoryBoundKiB = 1536L * 1024L;
#else
constexpr long kPeakMemoryBoundKiB = 1024L * 1024L;
#endif

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    std::string text(static_cast<std::size_t>(fs::file_size(path, error)), '\0');
    if (error) return {};
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Writes a generated world, repeated pieces in large blocks.
class WorldWriter {
public:
    explicit WorldWriter(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}

    WorldWriter& text(std::string_view text) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return *this;
    }
    WorldWriter& repeat(std::string_view piece, std::size_t count) {
        constexpr std::size_t kBlockBytes = 1 << 16;
        const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(1, piece.size()));
        std::string block;
        for (std::size_t i = 0; i < perBlock; ++i) block.append(piece);
        while (count >= perBlock) {
            text(block);
            count -= perBlock;
        }
        for (; count > 0; --count) text(piece);
        return *this;
    }

private:
    std::ofstream out_;
};

// GNU time, when installed, starts the program and reports its peak resident memory. A
// child forked straight from this test process would report this process's own resident
// size (large under the sanitizers) as its peak, because Linux keeps the high-water mark
// across exec; time's child starts from time's small process instead.
const fs::path kTimeProgram = "/usr/bin/time";

struct ProgramRun {
    int status = -1;  // exit status; -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    bool hung = false;
    long peakKiB = -1;  // the program's peak resident memory; -1 when not measured
    std::string errors;
};

// Runs the converter in `work` with stdout and stderr going to files there, killing it
// when it outlives the hang timeout.
ProgramRun runProgram(const fs::path& work, const std::vector<std::string>& arguments) {
    const bool measured = fs::exists(kTimeProgram);
    std::vector<std::string> words;
    if (measured) words = {kTimeProgram.string(), "-f", "%M", "-o", "peak.txt"};
    words.push_back(VR2TARN_BINARY);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string folder = work.string();

    ProgramRun run;
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    if (child == 0) {
        ::setpgid(0, 0);  // one group with time's child, so that a hang can be ended whole
        const int in = ::open("/dev/null", O_RDONLY);
        if (::chdir(folder.c_str()) != 0 || in < 0) ::_exit(126);
        const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + kHangTimeout;
    int raw = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &raw, WNOHANG);
        if (done == child) break;
        if (done < 0) {
            ADD_FAILURE() << "waitpid failed";
            return run;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            run.hung = true;
            ::kill(-child, SIGKILL);
            ::waitpid(child, &raw, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    run.errors = readFile(work / "stderr.txt");
    if (measured) {
        // time's report: "Command terminated by signal N" (its status is then 128 + N) or
        // "Command exited with non-zero status N", and the peak in KiB on the last line.
        std::istringstream report(readFile(work / "peak.txt"));
        const std::string signalText = "Command terminated by signal ";
        for (std::string line; std::getline(report, line);) {
            if (line.rfind(signalText, 0) == 0) {
                run.signal = std::stoi(line.substr(signalText.size()));
                run.status = -1;
            } else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
                run.peakKiB = std::stol(line);
            }
        }
    }
    return run;
}

bool mentionsSanitizer(const std::string& errors) {
    return errors.find("Sanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos;
}

std::string structuralFaults(const std::string& sceneFile) {
    std::string faults;
    for (const SceneFileViolation& v : checkSceneFile(sceneFile))
        if (!v.fromInput && faults.size() < 2000) faults += std::to_string(v.line) + ": " + v.message + "\n";
    return faults;
}

// A temporary folder of its own for each run, removed afterwards.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("vr2tarn_extreme_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~WorkFolder() { fs::remove_all(path_); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A run that ended on its own, cleanly, within the memory bound.
void expectOrderlyEnd(const ProgramRun& run) {
    EXPECT_FALSE(run.hung) << "no end within the timeout";
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status;
    EXPECT_FALSE(mentionsSanitizer(run.errors)) << run.errors.substr(0, 4000);
    if (run.peakKiB >= 0) {
        EXPECT_LT(run.peakKiB, kPeakMemoryBoundKiB) << "peak resident memory";
    } else {
        std::cout << "peak memory not measured (it needs " << kTimeProgram << ")\n";
    }
}

constexpr int kStatusZeroOrOne = -1;
constexpr const char* kSceneFile = "out.ta";
constexpr const char* kNoSceneFile = "/dev/null";

struct ExtremeCase {
    const char* name;
    std::function<void(WorldWriter&)> write;
    std::vector<std::string> options;  // besides -i world.wrl -o <output>
    // The scene file; "/dev/null" for a world whose scene file would be too large to keep
    // (every node's full path grows with the depth).
    const char* output;
    int status;                        // the exit status wanted, or kStatusZeroOrOne
    const char* errorText;             // text the run must report, or nullptr
    // Further checks of the scene file and the other files the run wrote, or nothing.
    std::function<void(const std::string& sceneFile, const fs::path& work)> verify;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) { *out << c.name; }

std::size_t countOf(const std::string& text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

constexpr int kNestedGroups = 100000;
constexpr int kNestedTransforms = 9000;
constexpr std::size_t kLongNameBytes = std::size_t{1} << 20;
constexpr std::size_t kLongLineBytes = std::size_t{10} << 20;
constexpr std::size_t kOpenBrackets = 10'000'000;
constexpr int kUses = 100000;

const std::string kLongName(kLongNameBytes, 'N');
const std::string kOtherLongName = "M" + std::string(kLongNameBytes - 1, '_');

// Names with bytes that are never UTF-8 (0xc0, 0xfe, 0xff), a truncated sequence and DEL:
// identifier bytes to the reader, to be made safe in the scene file's node names.
const std::string kOddNamesWorld = std::string(kHeader) +
    "DEF Na\xffme\xc3 Transform { children [\n"
    "  DEF Sh\xc0\xaf Shape {\n"
    "    appearance Appearance { material DEF Ma\xfe\xff\x7f Material { } }\n"
    "    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }\n"
    "  }\n"
    "  Transform { children USE Sh\xc0\xaf }\n"
    "] }\n"
    "Transform { children USE Na\xffme\xc3 }\n";

// Strings holding NUL bytes, invalid UTF-8 (a stray continuation byte, truncated and
// overlong sequences, an encoded surrogate), a quote, a backslash and a line feed, in
// texts that are dumped and in urls that are looked up and written to the scene file.
const std::string kOddStringsWorld = std::string(kHeader) +
    "# a comment with \0 and \xff bytes\n"
    "WorldInfo { title \"ti\0tle \xff\xfe\" info [ \"\xc3\", \"\xe2\x82\", \"\xc0\xaf\", \"\x80 tail\", \"\0\" ] }\n"
    "Shape {\n"
    "  appearance Appearance { material Material { }\n"
    "    texture ImageTexture { url [ \"tex\0ture.png\", \"\xff\xfe.gif\" ] } }\n"
    "  geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ]\n"
    "    texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] } }\n"
    "}\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"q\\\"uo\\\\te\nd\r.png\" } } geometry Box { } }\n"
    "Anchor { url \"\xed\xa0\x80#vp\" description \"\x80\x80\0\" children Shape { geometry Cone { } } }\n"
    "Inline { url [ \"in\0line.wrl\", \"\xff.wrl\" ] }\n"s;

// NUL and control bytes between tokens: the parse ends there, keeping what came before.
const std::string kOddTokensWorld = std::string(kHeader) +
    "Transform { children Shape { geometry Sphere { } } }\n"
    "Group { \x01 }\n"
    "Transform { \0 children Shape { geometry Box { } } }\n"s;

std::vector<ExtremeCase> extremeCases() {
    return {
        {"NestedGroups",
         [](WorldWriter& w) { w.text(kHeader).repeat("Group { children [ ", kNestedGroups).repeat("] } ", kNestedGroups); },
         {"-d"}, kSceneFile, 1, "parser stack overflow", nullptr},
        // Below the parser's nesting bound: every level is converted, dumped and destroyed
        // by recursion.
        {"NestedTransforms",
         [](WorldWriter& w) {
             w.text(kHeader)
                 .repeat("Transform { translation 0 1 0 children [ ", kNestedTransforms)
                 .text("Shape { appearance Appearance { material Material { } } geometry Box { } }")
                 .repeat("] } ", kNestedTransforms);
         },
         {"-d", "-w"}, kSceneFile, 0, nullptr,
         [](const std::string& sceneFile, const fs::path& work) {
             EXPECT_GT(countOf(sceneFile, "createNode transform"), std::size_t{kNestedTransforms});
             EXPECT_EQ(countOf(readFile(work / "test_out.wrl"), "Transform {"), std::size_t{kNestedTransforms});
         }},
        {"LongNames",
         [](WorldWriter& w) {
             w.text(kHeader).text("DEF ").text(kLongName).text(" Transform { children Shape {\n");
             w.text("  appearance Appearance { material DEF ").text(kOtherLongName).text(" Material { } }\n");
             w.text("  geometry Box { } } }\nTransform { children USE ").text(kLongName).text(" }\n");
         },
         {"-d", "-n", "-w"}, kSceneFile, 0, nullptr,
         [](const std::string&, const fs::path& work) {
             EXPECT_NE(readFile(work / "test_out.wrl").find(kLongName), std::string::npos);
         }},
        // One line of 10 MiB: the whole point list of a face set.
        {"LongLine",
         [](WorldWriter& w) {
             constexpr std::string_view kPoint = "1.5 -2.25 3e2, ";
             w.text(kHeader).text("Shape { geometry IndexedFaceSet { coord Coordinate { point [ ");
             w.repeat(kPoint, kLongLineBytes / kPoint.size());
             w.text("] } coordIndex [ 0 1 2 -1 3 4 5 -1 ] } }\n");
         },
         {"-w"}, kSceneFile, 0, nullptr, nullptr},
        {"OpenBrackets", [](WorldWriter& w) { w.text(kHeader).repeat("[", kOpenBrackets); }, {"-d"}, kSceneFile, 1, nullptr,
         nullptr},
        {"OddBytesInNames", [](WorldWriter& w) { w.text(kOddNamesWorld); }, {"-d", "-v", "-w", "-n"}, kSceneFile, 0,
         nullptr, nullptr},
        {"OddBytesInStrings", [](WorldWriter& w) { w.text(kOddStringsWorld); }, {"-d", "-v", "-w"}, kSceneFile, 0, nullptr,
         nullptr},
        {"OddBytesBetweenTokens", [](WorldWriter& w) { w.text(kOddTokensWorld); }, {"-d", "-w"}, kSceneFile,
         kStatusZeroOrOne, "parse error", nullptr},
        {"ManyUses",
         [](WorldWriter& w) {
             w.text(kHeader).text("Group { children [\nDEF S Shape { geometry IndexedFaceSet {\n");
             w.text("  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }\n");
             w.repeat("USE S\n", kUses).text("] }\n");
         },
         {"-d", "-w"}, kSceneFile, 0, nullptr, nullptr},
        // The deepest world the parser accepts (each Transform, the Shape and its Box take
        // one level): converted, dumped and destroyed at the bound. Its
        // scene file would hold every transform's full path, some 2.7 GB, so the conversion
        // ends at the scene-file budget; the dump is whole.
        {"DeepestNesting",
         [](WorldWriter& w) {
             const std::size_t depth = VrmlParser::kMaxNestingDepth - 2;
             w.text(kHeader).repeat("Transform { children ", depth).text("Shape { geometry Box { } }").repeat(" }", depth);
         },
         {"-d"}, kNoSceneFile, 1, "(the scene-file budget)",
         [](const std::string&, const fs::path& work) {
             EXPECT_NE(readFile(work / "test_out.wrl").find("geometry Box {  }"), std::string::npos);
         }},
    };
}

class ExtremeInput : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeInput, EndsInOrderWithinBounds) {
    const ExtremeCase& c = GetParam();
    WorkFolder work(c.name);
    {
        WorldWriter writer(work.path() / "world.wrl");
        c.write(writer);
    }
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-i", "world.wrl", "-o", c.output});

    const ProgramRun run = runProgram(work.path(), arguments);
    expectOrderlyEnd(run);
    if (c.status != kStatusZeroOrOne) {
        EXPECT_EQ(run.status, c.status);
    }
    if (c.errorText != nullptr) {
        EXPECT_NE(run.errors.find(c.errorText), std::string::npos) << run.errors.substr(0, 2000);
    }
    std::string sceneFile;
    if (std::string_view(c.output) != kNoSceneFile) {
        ASSERT_TRUE(fs::exists(work.path() / c.output));
        sceneFile = readFile(work.path() / c.output);
        EXPECT_EQ(structuralFaults(sceneFile), "");
    }
    if (c.verify) c.verify(sceneFile, work.path());
}

INSTANTIATE_TEST_SUITE_P(Worlds, ExtremeInput, testing::ValuesIn(extremeCases()),
                         [](const testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

struct ConvertedWorld {
    std::string sceneFile;  // without the line holding the time of the run
    std::string dump;
    std::string messages;  // with node addresses masked: they differ between runs
    int status;
};

ConvertedWorld convertWorld(const std::string& text, const std::string& name) {
    WorkFolder work(name);
    { WorldWriter(work.path() / "world.wrl").text(text); }
    const ProgramRun run = runProgram(work.path(), {"-d", "-v", "-w", "-i", "world.wrl", "-o", "out.ta"});
    expectOrderlyEnd(run);
    ConvertedWorld result{readFile(work.path() / "out.ta"), readFile(work.path() / "test_out.wrl"), "", run.status};
    const std::size_t date = result.sceneFile.find("//Last modified:");
    if (date != std::string::npos) result.sceneFile.erase(date, result.sceneFile.find('\n', date) - date);
    for (std::size_t i = 0; i < run.errors.size(); ++i) {
        result.messages += run.errors[i];
        if (run.errors.compare(i, 2, "0x") == 0) {
            result.messages += "x?";
            for (i += 2; i < run.errors.size() && std::isxdigit(static_cast<unsigned char>(run.errors[i]));) ++i;
            --i;
        }
    }
    return result;
}

// The same world with CRLF line ends: same scene file, same dump, same messages (line
// numbers included, so the world ends with a syntax error).
TEST(ExtremeInputLineEnds, CrlfConvertsExactlyLikeLf) {
    const std::string world = std::string(kHeader) +
                              "# A comment line\n"
                              "WorldInfo { title \"line ends\" info [ \"one\", \"two\" ] }\n"
                              "DEF Top Transform {\n"
                              "  translation 1 2 3 # trailing comment\n"
                              "  rotation 0 1 0 1.57\n"
                              "  children [\n"
                              "    Shape {\n"
                              "      appearance Appearance { material DEF Red Material { diffuseColor 1 0 0 } }\n"
                              "      geometry IndexedFaceSet {\n"
                              "        coord Coordinate { point [ 0 0 0,\n 1 0 0,\n 0 1 0,\n 1 1 0 ] }\n"
                              "        coordIndex [ 0 1 2 -1\n 2 1 3 -1 ]\n"
                              "        color Color { color [ 1 0 0, 0 0 1 ] } colorPerVertex FALSE\n"
                              "      }\n"
                              "    }\n"
                              "  ]\n"
                              "}\n"
                              "Transform { translation 0 0 1 children USE Top }\n"
                              "PROTO Ball [ field SFFloat r 1 ] { Shape { geometry Sphere { radius IS r } } }\n"
                              "Ball { r 2 }\n"
                              "Transform { children [ Shape { geometry Cone { } } ] }\n"
                              "Group { children [ Shape { geometry Box { size 1 2 } } ] }\n"
                              "Group { }\n";
    std::string crlf;
    for (char c : world) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }

    const ConvertedWorld lf = convertWorld(world, "lf");
    const ConvertedWorld crlfResult = convertWorld(crlf, "crlf");
    ASSERT_NE(lf.sceneFile, "");
    EXPECT_NE(lf.messages.find("rror near line"), std::string::npos) << lf.messages;
    EXPECT_EQ(crlfResult.sceneFile, lf.sceneFile);
    EXPECT_EQ(crlfResult.dump, lf.dump);
    EXPECT_EQ(crlfResult.messages, lf.messages);
    EXPECT_EQ(crlfResult.status, lf.status);
}

}  // namespace
