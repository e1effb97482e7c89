/*
 * Works out the limits of one conversion from the size of its input, letting settings from the
 * command line replace two of the three.
 */
#include "writer/ConversionBudget.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "orrery/node/Limits.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// floor or perByte × inputBytes, whichever is larger, without overflow.
std::uint64_t scaled(std::uint64_t floor, std::uint64_t perByte, std::uint64_t inputBytes)
{
    // The zero test guards the division, which finds an overflow before the product is formed: 8 a
    // byte for 2^61 bytes exceeds the quotient 7, so the result is kNoLimit.
    if (inputBytes != 0 && perByte > ConversionBudget::kNoLimit / inputBytes) return ConversionBudget::kNoLimit;
    return std::max(floor, perByte * inputBytes);
}

std::uint64_t given(std::uint64_t value) { return value == 0 ? ConversionBudget::kNoLimit : value; }

}  // namespace

ConversionBudget ConversionBudget::forWorld(const ConvertOptions& options, std::uint64_t inputBytes)
{
    ConversionBudget budget;
    budget.nodes = options.maxNodes ? given(*options.maxNodes)
                                    : scaled(budgets().nodesConverted, kNodesPerInputByte, inputBytes);
    budget.sceneFileBytes = options.maxOutputBytes
                                ? given(*options.maxOutputBytes)
                                : scaled(budgets().sceneFileBytes, kSceneBytesPerInputByte, inputBytes);
    // No option overrides this one, and dividing cannot overflow: 80,000,000 bytes allow
    // 10,000,000 nodes, or the floor if that is higher.
    budget.loadedNodes = std::max(budgets().nodesPerLoad, inputBytes / kInputBytesPerLoadedNode);
    return budget;
}

ConversionBudget ConversionBudget::forInput(const ConvertOptions& options)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(options.inputPath, error);
    // On failure file_size returns the largest value, which would lift the limits; 0 leaves the
    // floors.
    return forWorld(options, error ? 0 : static_cast<std::uint64_t>(size));
}

}  // namespace vr2tarn
