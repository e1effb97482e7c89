// The decimal fast path must give exactly std::from_chars' double whenever it answers.
#include "orrery/reader/DecimalFastPath.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

using namespace orrery;

namespace {

// Gives the reference value. from_chars does not accept a leading plus sign, so it is skipped
// first. A text that cannot be read would leave 0.0, so call this just for texts the fast path has
// answered.
double generalPath(const std::string& text)
{
    const char* first = text.data();
    if (*first == '+') ++first;
    double value = 0.0;
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

TEST(DecimalFastPath, AgreesWithFromCharsOnHandPickedTexts)
{
    struct Case {
        const char* text;
        bool fast;
    };
    // The rows sit on both sides of the limits: 9007199254740992 is 2^53, and the next integer has
    // no exact double; 1e22 is the largest power of ten that a double holds exactly, 1e23 is
    // refused. Twenty digits are refused even when the value is 1.
    const Case cases[] = {
        {"0", true},        {"-0", true},     {"+1.5", true},        {".5", true},           {"5.", true},
        {"1.e5", true},     {"-49.8586", true}, {"0.000123", true},  {"1e22", true},         {"1e-22", true},
        {"123456789012345", true},  {"9007199254740992", true}, {"9007199254740993", false}, {"00000000000000000001", false},     {"1e23", false},        {"1e-23", false},
        {"0.1", true},      {"3.4028235e38", false}, {"1E5", true},  {"2e+3", true},         {"1e", false},
        {"", false},        {"-", false},     {".", false},          {"1.5x", false},        {"0e99999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        // No text in the table is worth 42, so an answer that leaves the value unset is caught.
        double value = 42.0;
        const bool fast = decimalFastPath(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(fast, c.fast);
        if (fast) {
            // Comparing bits tells -0 from 0, which == would not.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(generalPath(text)));
        }
    }
}

TEST(DecimalFastPath, AgreesWithFromCharsOnRandomTexts)
{
    std::mt19937_64 random(2026);
    std::uniform_int_distribution<int> length(1, 17), pointAt(0, 17), exponent(-30, 30), coin(0, 3);
    std::string text;
    int answered = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        text.clear();
        if (coin(random) == 0) text += '-';
        // A point position at or past the digit count leaves the point out: 3 digits with point 1
        // give a form like 4.07, with point 5 a form like 407.
        const int digits = length(random), point = pointAt(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (coin(random) == 0) text += "e" + std::to_string(exponent(random));
        double value = 0.0;
        if (!decimalFastPath(text.data(), text.data() + text.size(), value)) continue;
        ++answered;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(generalPath(text))) << text;
    }
    // Refused texts are skipped, so without this bound a fast path that refused nearly everything
    // would pass.
    EXPECT_GT(answered, 1'000'000);
}

}  // namespace
