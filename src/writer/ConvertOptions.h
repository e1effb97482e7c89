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
    std::string outputPath = "test.ta";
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
    // A node met again through USE is written once and placed again as an instance.
    bool writeInstances = false;
    // The nodes-converted and scene-file budgets given on the command line (0: no limit);
    // unset, the defaults apply.
    std::optional<std::uint64_t> maxNodes;
    std::optional<std::uint64_t> maxOutputBytes;
};

}  // namespace vr2tarn
