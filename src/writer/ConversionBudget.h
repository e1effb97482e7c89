// The budgets of one conversion: the nodes it converts (instance places and their shading-group
// lines included) and the bytes of its scene file.
//
// They scale with the world: a world may convert to a fixed multiple of its own size, and never
// less than the fixed floors of the run-wide budgets. Real worlds stay far inside: the
// 60,000-placement assembly (3.2 MB, every placement a full copy) converts 720,000 nodes, 0.22 a
// byte of input, to 202 MB; the million-triangle mesh writes 1.5 bytes a byte of input; the
// 100,000-object world converts 0.004 nodes a byte. A hostile file of a few kilobytes that asks
// for 2^40 nodes meets the floors, as before. The input's size is that of the file named on the
// command line (compressed, for a gzip file), which keeps a small compressed file at the floors.
// --max-nodes and --max-output set either budget outright (0: no limit).
//
// The nodes the load sets up scale the same way, more sparingly: the 400,000-object world at
// four times the reference size (211 MB) loads 2.04 million nodes, past the fixed floor, at
// 0.01 a byte; a node costs at least a few bytes of text unless USE repeats it.
#pragma once
#include <cstdint>

#include "writer/ConvertOptions.h"

namespace vr2tarn {

struct ConversionBudget {
    // Nodes converted allowed for each byte of input, above the floor.
    static constexpr std::uint64_t kNodesPerInputByte = 2;
    // Scene-file bytes allowed for each byte of input, above the floor.
    static constexpr std::uint64_t kSceneBytesPerInputByte = 8;
    // Input bytes for each node the load may set up, above the floor.
    static constexpr std::uint64_t kInputBytesPerLoadedNode = 8;
    static constexpr std::uint64_t kNoLimit = UINT64_MAX;

    std::uint64_t nodes = kNoLimit;
    std::uint64_t sceneFileBytes = kNoLimit;
    std::uint64_t loadedNodes = kNoLimit;  // nodes the load sets up (each place a node appears)

    // The budgets for a world of `inputBytes`, under the options' settings.
    static ConversionBudget forWorld(const ConvertOptions& options, std::uint64_t inputBytes);
    // The same for the input file the options name (its size; 0 when it cannot be read).
    static ConversionBudget forInput(const ConvertOptions& options);
};

}  // namespace vr2tarn
