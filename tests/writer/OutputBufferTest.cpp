/*
 * Checks number formatting and output buffering byte for byte. The C library serves as the
 * reference: formatFixed must agree with "%f" and formatInteger with std::to_chars, over
 * hand-picked edge values and large pseudo-random sets from fixed seeds. The OutputBuffer tests
 * write through an inner scope and read the target after the buffer is destroyed, so they also
 * cover the final drain.
 */
#include "writer/OutputBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vr2tarn;

namespace {

// The C library's "%f", but for the one meant difference: a negative value that rounds to zero
// is written without its sign.
std::string printfFixed(double value)
{
    // snprintf also writes a terminating null and would cut a longer text short, hence the extra
    // room.
    char text[kFixedTextMax + 16];
    std::snprintf(text, sizeof text, "%f", value);
    // The whole text is compared, so -1e-7 loses its sign here while -0.25 keeps it.
    return std::string(text) == "-0.000000" ? "0.000000" : text;
}

std::string ourFixed(double value)
{
    char text[kFixedTextMax];
    char* end = formatFixed(text, value);
    return std::string(text, end);
}

// Every value is checked against the C library's "%f"; the first mismatch is reported.
void expectSameAsPrintf(const std::vector<double>& values)
{
    // The bits are printed because neighbouring doubles can share the same six decimals. ASSERT_EQ
    // leaves this helper at the first mismatch, which keeps a systematic error from printing
    // thousands of lines.
    for (double v : values) {
        ASSERT_EQ(ourFixed(v), printfFixed(v)) << "value bits " << std::hex << std::bit_cast<std::uint64_t>(v);
    }
}

TEST(FixedFormatTest, MatchesPrintfOnUnusualValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectSameAsPrintf({0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-7, -1e-7, 4e-7, 5e-7, 6e-7, -5e-7, 0.0000005,
                        0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 123456.789, 1e15, 1e15 + 0.5, 1e16, 1e17, 1e22, 1e23,
                        9007199254740993.0, 1.7976931348623157e308, -1.7976931348623157e308,
                        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), inf, -inf,
                        nan, -nan, 57.29577957855229, 90.000208, -28.64788975654116});
}

TEST(FixedFormatTest, MatchesPrintfOnExactHalfwayCases)
{
    // j / 2^k with k >= 7 puts an exact 5 (and nothing after it) in the seventh decimal for
    // suitable j: printf rounds those ties to even, so must we.
    std::vector<double> values;
    // With k = 7, j = 1 gives 0.0078125, which rounds down to 0.007812, and j = 3 gives 0.0234375,
    // which rounds up to 0.023438: both end in an even digit.
    for (int k = 7; k <= 12; ++k) {
        for (int j = -5000; j <= 5000; ++j) values.push_back(std::ldexp(static_cast<double>(j), -k));
    }
    // Odd numerators over 128 end in a 5 at the seventh decimal, so each of these is a tie behind
    // a large whole part.
    for (int j = 0; j < 2000; ++j) values.push_back(1e9 + std::ldexp(static_cast<double>(2 * j + 1), -7));
    expectSameAsPrintf(values);
}

TEST(FixedFormatTest, MatchesPrintfOnManyFloatsAndDoubles)
{
    std::mt19937_64 random(20261215);
    std::vector<double> values;
    // Single-precision values widened to double (what the scene file mostly carries).
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern can come up, including infinities, NaNs and denormals.
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        values.push_back(static_cast<double>(f));
    }
    // Doubles of every magnitude, and mesh-like values.
    for (int i = 0; i < 200000; ++i) values.push_back(std::bit_cast<double>(random()));
    std::uniform_real_distribution<double> mesh(-1000.0, 1000.0);
    for (int i = 0; i < 200000; ++i) values.push_back(static_cast<double>(static_cast<float>(mesh(random))));
    std::uniform_real_distribution<double> large(1e15, 1e20);
    for (int i = 0; i < 20000; ++i) values.push_back(large(random));
    expectSameAsPrintf(values);
}

TEST(OutputBufferTest, PutWritesTextsIntegersAndFixedFloats)
{
    std::string target;
    {
        OutputBuffer out(target);
        out.put("a", std::string("b"), std::string_view("c"), ' ', 42, -7L, 3u, 1.5f, ' ', -0.25);
    }
    EXPECT_EQ(target, "abc 42-731.500000 -0.250000");
}

TEST(OutputBufferTest, SmallBufferDrainsInBlocksWithoutLosingBytes)
{
    std::string target;
    std::string expected;
    {
        OutputBuffer out(target, 700);  // far smaller than what is written
        for (int i = 0; i < 5000; ++i) {
            out.put("\n\t\t", i, ' ', i * 0.001);
            expected += "\n\t\t" + std::to_string(i) + ' ' + printfFixed(i * 0.001);
        }
        out.text(std::string(3000, 'x'));
        expected += std::string(3000, 'x');
        // Checked while the buffer is still alive, so the count must include bytes that have not
        // been drained yet.
        EXPECT_EQ(out.bytesWritten(), expected.size());
    }
    EXPECT_EQ(target, expected);
}

TEST(OutputBufferTest, WritesToFileAndReportsNoFailure)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        OutputBuffer out(file);
        out.put("createNode transform -n \"", "t1", "\";\n");
        out.flush();
        EXPECT_FALSE(out.failed());
    }
    // C requires a repositioning call between writing a stream and reading it back.
    std::rewind(file);
    char text[64] = {};
    std::size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, n), "createNode transform -n \"t1\";\n");
}

}  // namespace

TEST(IntegerTextTest, MatchesToCharsAcrossDigitCounts)
{
    std::vector<long long> values = {0, 1, -1, 9, 10, 99, 100, 9999, 10000, 99999999, 100000000, -99999999, -100000000,
                                     std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
    for (long long p = 1; p <= 1000000000000LL; p *= 10) {
        for (long long v : {p - 1, p, p + 1}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    std::mt19937_64 random(7);
    // The shift by 0 to 63 bits spreads the values over all magnitudes; a shift by 60, for
    // example, leaves -8 to 7.
    for (int i = 0; i < 1000000; ++i) values.push_back(static_cast<long long>(random()) >> (random() % 64));
    for (long long v : values) {
        char expected[24];
        char actual[32];
        const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, v).ptr;
        const char* actualEnd = formatInteger(actual, v);
        // The casts give both iterators the type const char*, which the range constructor of
        // std::string needs.
        ASSERT_EQ(std::string(static_cast<const char*>(actual), actualEnd), std::string(static_cast<const char*>(expected), expectedEnd));
    }
}
