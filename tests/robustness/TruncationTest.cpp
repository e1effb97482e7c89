// Every prefix of a few small real worlds, cut at each byte offset, is loaded and converted
// in-process as the program does it (scene file, then the VRML dump). A cut may fall
// anywhere: inside a keyword, a number, a string, a PROTO body, an EXTERNPROTO url list
// or the gzip stream. Whatever was read must convert into a structurally sound scene file
// without a crash or a sanitizer report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFileChecker.h"
#include "driver/ConversionRun.h"
#include "orrery/node/VrmlScene.h"
#include "support/SystemCapture.h"
#include "writer/ConvertOptions.h"
#include "writer/OutputBuffer.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace fs = std::filesystem;

namespace {

const fs::path kCorpusDir = fs::path(VR2TARN_SHARED_DIR) / "corpus";
const fs::path kGoldenDir = fs::path(VR2TARN_SOURCE_DIR) / "tests" / "golden";
// Small scene files: a small buffer keeps thousands of conversions cheap.
constexpr std::size_t kSceneBufferSize = 64 * 1024;

struct SweepWorld {
    const char* label;
    fs::path source;
    // Files the world refers to by relative url, copied beside each cut copy.
    std::vector<fs::path> companions;
    // Its VRML dump names PROTO types it does not declare, so it cannot be read back.
    bool hasProtoInstances = false;
};

void PrintTo(const SweepWorld& world, std::ostream* out) { *out << world.label; }

std::vector<SweepWorld> sweepWorlds() {
    const fs::path bulatov = kCorpusDir / "gh-vorth-vrml-revival" / "vladimir-bulatov" / "vrml" / "test1";
    return {
        // IndexedFaceSets with per-face colours, texture coordinates and an ImageTexture.
        {"FacesColoursTexCoords", kCorpusDir / "gh-jvrc-model" / "tasks" / "R5" / "surface.wrl", {}},
        // EXTERNPROTO instance, Script fields with USE, TouchSensors and ROUTEs.
        {"ExternProtoScriptRoutes", bulatov / "rotator_test.wrl", {bulatov / "rotator_proto.wrl"}, true},
        // A gzip-compressed world with a Script, a Switch and ROUTEs.
        {"GzipScriptSwitch",
         kCorpusDir / "debian-whitedune-docs" / "docs" / "typical_vrml_examples" / "ecmascript" /
             "oneshot_trigger_increase_switch.wrl.gz",
         {}},
        // PROTO declarations with IS and instances at top level and inside a Group.
        {"ProtoInstances", kGoldenDir / "dump_proto.wrl", {}, true},
        // Normals per vertex and per face, with out-of-range normal indices.
        {"FacesNormals", kGoldenDir / "writer_faces_normals.wrl", {}},
    };
}

// Option sets taken in turn across the offsets: the run's switches touch different
// writer paths (messages, material names, colour and edge modes, angle units, the dump).
std::vector<ConvertOptions> optionCycle() {
    std::vector<ConvertOptions> cycle(4);
    cycle[0].verbose = true;  // -v -w -d
    cycle[0].showWarnings = true;
    cycle[0].dumpWorld = true;
    cycle[1].useMaterialNames = true;  // -n -m
    cycle[1].fromTarn = true;
    cycle[2].forceColorPerVertex = true;  // -c, soft edges, radians, -d
    cycle[2].hardEdges = false;
    cycle[2].angularUnit = "radian";
    cycle[2].angleFactor = 1.0;
    cycle[2].dumpWorld = true;
    // cycle[3]: the defaults.
    return cycle;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Silences what a few nodes write to std::cerr directly while the sweep runs.
class SilencedCerr {
public:
    SilencedCerr() : previous_(std::cerr.rdbuf(nullptr)) {}
    ~SilencedCerr() {
        std::cerr.rdbuf(previous_);
        std::cerr.clear();
    }
    SilencedCerr(const SilencedCerr&) = delete;
    SilencedCerr& operator=(const SilencedCerr&) = delete;

private:
    std::streambuf* previous_;
};

std::string faultsOf(const std::string& sceneFile) {
    std::string faults;
    for (const SceneFileViolation& v : checkSceneFile(sceneFile))
        if (!v.fromInput) faults += std::to_string(v.line) + ": " + v.message + "\n";
    return faults;
}

class Truncation : public testing::TestWithParam<SweepWorld> {};

TEST_P(Truncation, EveryPrefixConvertsToASoundSceneFile) {
    const SweepWorld& world = GetParam();
    if (!fs::exists(world.source)) GTEST_SKIP() << "not present: " << world.source;
    const std::string whole = readFile(world.source);
    ASSERT_FALSE(whole.empty());

    const fs::path work = fs::temp_directory_path() /
                          ("vr2tarn_truncation_" + std::string(world.label) + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const fs::path& companion : world.companions) fs::copy_file(companion, work / companion.filename());

    const fs::path input = work / world.source.filename();
    const std::string dumpPath = (work / "test_out.wrl").string();
    const std::vector<ConvertOptions> cycle = optionCycle();
    std::FILE* diagnostics = std::fopen("/dev/null", "w");
    ASSERT_NE(diagnostics, nullptr);

    int failedOffsets = 0;
    {
        SilencedCerr silenced;
        SystemCapture capture(false);
        for (std::size_t length = 0; length <= whole.size() && failedOffsets < 5; ++length) {
            writeFile(input, std::string_view(whole).substr(0, length));
            ConvertOptions options = cycle[length % cycle.size()];
            options.inputPath = input.string();
            options.outputPath = (work / "out.ta").string();

            VrmlScene scene(options.inputPath.c_str(), nullptr);
            std::string sceneFile;
            {
                OutputBuffer out(sceneFile, kSceneBufferSize);
                writeSceneFile(out, options, scene.root(), diagnostics);
                out.flush();
            }
            capture.clear();
            std::string faults = faultsOf(sceneFile);
            // What was read of a world without PROTO instances is dumped as VRML that
            // reads back without a syntax error.
            if (options.dumpWorld && scene.save(dumpPath.c_str()) && !world.hasProtoInstances) {
                VrmlScene reread(dumpPath.c_str(), nullptr);
                if (capture.errors().find("rror near line") != std::string::npos)
                    faults += "dump does not read back: " + capture.errors() + "\n" + readFile(dumpPath);
                capture.clear();
            }
            if (!faults.empty()) {
                ++failedOffsets;
                ADD_FAILURE() << world.label << " cut at " << length << " of " << whole.size() << ":\n"
                              << faults.substr(0, 2000);
            }
        }
    }
    std::fclose(diagnostics);
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Worlds, Truncation, testing::ValuesIn(sweepWorlds()),
                         [](const testing::TestParamInfo<SweepWorld>& info) { return std::string(info.param.label); });

}  // namespace
