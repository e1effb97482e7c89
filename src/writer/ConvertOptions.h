// The run's settings, filled from the command line before the world is read and
// read-only afterwards. Every writer operation reads its switches from here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vr2tarn {

struct ConvertOptions {
    // 180 / 3.14159265: the factor used when no angular unit is given.
    static constexpr double kDefaultAngleFactor = 180.0 / 3.14159265;
    // 180 / 3.14159258: the factor that "-a degree" selects (differs in the eighth digit).
    static constexpr double kDegreeAngleFactor = 180.0 / 3.14159258;

    std::string inputPath = "test.wrl";
    std::string outputPath = "test.ta";   // "-" writes standard output
    std::string dumpPath = "test_out.wrl";  // where -d writes the world as parsed
    std::string linearUnit = "centimeter";
    std::string angularUnit = "degree";
    std::string timeUnit = "film";
    double angleFactor = kDefaultAngleFactor;
    bool verbose = false;
    bool showWarnings = false;
    bool forceColorPerVertex = false;
    bool hardEdges = true;
    bool fromTarn = false;
    bool useMaterialNames = false;
    bool dumpWorld = false;
    // Write PROTO instances and USEd nodes as instances rather than copies (--instances).
    bool writeInstances = false;
    // The world is not read after the run: a face set's value lists that only its mesh reads
    // are given back as soon as they are written, which keeps a large mesh's peak memory down.
    bool releaseWrittenLists = false;
    // Budgets given on the command line (unset: the defaults of orrery/node/Limits.h;
    // 0: no limit): nodes converted, and bytes of the scene file.
    std::optional<std::uint64_t> maxNodes;
    std::optional<std::uint64_t> maxOutputBytes;
};

}  // namespace vr2tarn
