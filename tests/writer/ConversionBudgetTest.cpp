// The conversion budgets scale with the input's size above fixed floors, and the command
// line's settings replace them (0: no limit).
#include <gtest/gtest.h>

#include <cstdint>

#include "orrery/node/Limits.h"
#include "writer/ConversionBudget.h"

using namespace vr2tarn;

namespace {

TEST(ConversionBudgetTest, ScalesWithTheWorldAboveTheFloors)
{
    // The floors are read from the library's budgets instead of being repeated here, so the cases
    // follow a change to them.
    const std::uint64_t nodeFloor = orrery::budgets().nodesConverted;
    const std::uint64_t byteFloor = orrery::budgets().sceneFileBytes;
    constexpr std::uint64_t kNoLimit = ConversionBudget::kNoLimit;
    struct Case {
        const char* what;
        // An empty optional leaves the budget to be worked out from the input size, which is
        // different from a given 0.
        std::optional<std::uint64_t> maxNodes, maxOutput;
        std::uint64_t inputBytes, nodes, sceneFileBytes;
    } cases[] = {
        {"no input", {}, {}, 0, nodeFloor, byteFloor},
        {"a small world keeps the floors", {}, {}, 4000, nodeFloor, byteFloor},
        {"the 3.2 MB assembly", {}, {}, 3'213'895, 2 * 3'213'895, byteFloor},
        {"a 700 MB mesh", {}, {}, 700'000'000, 1'400'000'000, 5'600'000'000},
        {"no overflow", {}, {}, kNoLimit / 4, 2 * (kNoLimit / 4), kNoLimit},
        {"given budgets", 10, 20, 700'000'000, 10, 20},
        {"0 is no limit", 0, 0, 4000, kNoLimit, kNoLimit},
    };
    // Without settings, nodes get 2 per input byte and output 8 bytes per input byte, each raised
    // to its floor. 700,000,000 bytes thus give 1,400,000,000 nodes and 5,600,000,000 bytes. At
    // kNoLimit / 4 the doubling still fits, but the factor 8 would wrap, so the output budget
    // stops at kNoLimit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertOptions options;
        options.maxNodes = c.maxNodes;
        options.maxOutputBytes = c.maxOutput;
        const ConversionBudget budget = ConversionBudget::forWorld(options, c.inputBytes);
        EXPECT_EQ(budget.nodes, c.nodes);
        EXPECT_EQ(budget.sceneFileBytes, c.sceneFileBytes);
    }
}

// The load's budget is one node per 8 input bytes, or the floor if that is larger.
TEST(ConversionBudgetTest, TheLoadsNodeBudgetScalesWithTheWorldAboveItsFloor)
{
    const std::uint64_t floor = orrery::budgets().nodesPerLoad;
    const ConvertOptions options;
    EXPECT_EQ(ConversionBudget::forWorld(options, 0).loadedNodes, floor);
    EXPECT_EQ(ConversionBudget::forWorld(options, 4000).loadedNodes, floor);
    // The 400,000-object world at four times the reference size: 211 MB, 2.04 million nodes.
    EXPECT_EQ(ConversionBudget::forWorld(options, 211'514'696).loadedNodes, 211'514'696u / 8);
    // 211,514,696 / 8 is 26,439,337, about thirteen times the nodes that world holds.
    EXPECT_GT(ConversionBudget::forWorld(options, 211'514'696).loadedNodes, 2'040'000u);
    // Dividing cannot overflow, so even the largest input size gives an exact quotient.
    EXPECT_EQ(ConversionBudget::forWorld(options, ConversionBudget::kNoLimit).loadedNodes,
              ConversionBudget::kNoLimit / 8);
}

}  // namespace
