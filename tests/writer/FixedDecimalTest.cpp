// The fast "%f" formatter against the C library, over every float of several binades and
// tens of millions of random floats: the scene file's numbers mostly come from floats. The one
// difference is meant: a negative value that rounds to zero is written "0.000000".
#include "writer/FixedDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

using namespace vr2tarn;

namespace {

// Compares one value; returns false (after reporting it) on the first difference.
bool sameAsPrintf(double value)
{
    char expected[kFixedTextMax + 16];
    char actual[kFixedTextMax];
    int length = std::snprintf(expected, sizeof expected, "%f", value);
    if (std::string_view(expected) == "-0.000000") length = std::snprintf(expected, sizeof expected, "0.000000");
    const char* end = formatFixed(actual, value);
    if (end - actual == length && std::memcmp(actual, expected, static_cast<std::size_t>(length)) == 0) return true;
    ADD_FAILURE() << "value bits " << std::hex << std::bit_cast<std::uint64_t>(value) << ": printf \"" << expected
                  << "\", ours \"" << std::string(static_cast<const char*>(actual), end) << "\"";
    return false;
}

// A float through both formatters: its own and, widened, the double one.
bool sameAsPrintf(float value)
{
    if (!sameAsPrintf(static_cast<double>(value))) return false;
    char expected[kFixedTextMax];
    char actual[kFixedTextMax];
    const char* expectedEnd = formatFixed(expected, static_cast<double>(value));
    const char* end = formatFixed(actual, value);
    if (std::string_view(actual, end) == std::string_view(expected, expectedEnd)) return true;
    ADD_FAILURE() << "float bits " << std::hex << std::bit_cast<std::uint32_t>(value) << ": double formatter \""
                  << std::string_view(expected, expectedEnd) << "\", float formatter \"" << std::string_view(actual, end)
                  << "\"";
    return false;
}

struct Binade {
    const char* name;
    int exponent;  // every float in [2^exponent, 2^(exponent+1)), both signs for the first
};

class FixedDecimalBinade : public testing::TestWithParam<Binade> {};

TEST_P(FixedDecimalBinade, EveryFloatMatchesPrintf)
{
    const std::uint32_t first = static_cast<std::uint32_t>(GetParam().exponent + 127) << 23;
    for (std::uint32_t bits = first; bits < first + (1u << 23); ++bits) {
        const float value = std::bit_cast<float>(bits);
        if (!sameAsPrintf(value)) return;
        if ((bits & 0xff) == 0 && !sameAsPrintf(-value)) return;
    }
}

// Where the scaled value first rounds away from zero, around the seventh decimal (ties and
// carries), ordinary magnitudes, and the edges of the fast paths (floats below 2^23, doubles
// below 2^43).
INSTANTIATE_TEST_SUITE_P(Floats, FixedDecimalBinade,
                         testing::Values(Binade{"FirstRounding", -21}, Binade{"SeventhDecimal", -22}, Binade{"Half", -1},
                                         Binade{"Thousands", 10}, Binade{"FloatPathTop", 22}, Binade{"BeyondFloatPath", 23},
                                         Binade{"FastPathTop", 42}, Binade{"BeyondFastPath", 43}),
                         [](const testing::TestParamInfo<Binade>& info) { return std::string(info.param.name); });

TEST(FixedDecimal, NegativeValuesThatRoundToZeroAreWrittenWithoutASign)
{
    char text[kFixedTextMax];
    for (const double value : {-0.0, -1e-300, -4e-7, -4.999999e-7, -5e-7}) {
        EXPECT_EQ(std::string_view(text, formatFixed(text, value)), "0.000000") << value;
        EXPECT_EQ(std::string_view(text, formatFixed(text, static_cast<float>(value))), "0.000000") << value;
    }
    EXPECT_EQ(std::string_view(text, formatFixed(text, -5.000001e-7)), "-0.000001");
    EXPECT_EQ(std::string_view(text, formatFixed(text, -6e-7f)), "-0.000001");
}

TEST(FixedDecimal, RandomFloatsMatchPrintf)
{
    std::mt19937 random(15122026);
    for (int i = 0; i < 20'000'000; ++i) {
        if (!sameAsPrintf(std::bit_cast<float>(static_cast<std::uint32_t>(random())))) return;
    }
}

TEST(FixedDecimal, SubnormalAndExtremeDoublesMatchPrintf)
{
    for (std::uint64_t bits : {std::uint64_t{1}, std::uint64_t{0x000fffffffffffff}, std::uint64_t{0x0010000000000000},
                               std::uint64_t{0x3e7ad7f29abcaf48} /* 1e-7 */, std::uint64_t{0x3eb0c6f7a0b5ed8d} /* 1e-6 */,
                               std::uint64_t{0x42a0000000000000} /* 2^43 */, std::uint64_t{0x429fffffffffffff},
                               std::uint64_t{0x7fefffffffffffff}, std::uint64_t{0x8000000000000000}}) {
        sameAsPrintf(std::bit_cast<double>(bits));
        sameAsPrintf(-std::bit_cast<double>(bits));
    }
}

}  // namespace
