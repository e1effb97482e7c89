// Decimal text of an integer, four digits at a time from a table.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>

namespace vr2tarn {

namespace integer_text_detail {

// "0000" to "9999", four characters each.
struct FourDigits {
    char text[10000][4];
    constexpr FourDigits() : text()
    {
        for (int i = 0; i < 10000; ++i) {
            text[i][0] = static_cast<char>('0' + i / 1000);
            text[i][1] = static_cast<char>('0' + i / 100 % 10);
            text[i][2] = static_cast<char>('0' + i / 10 % 10);
            text[i][3] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr FourDigits kFourDigits{};

inline int digitCount(std::uint32_t n)
{
    if (n < 10000) return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
    return n < 100000 ? 5 : n < 1000000 ? 6 : n < 10000000 ? 7 : 8;
}

}  // namespace integer_text_detail

// Writes the value in decimal ("-" for negatives) and returns the end of the text; needs room
// for 20 characters. The same text as std::to_chars, faster for the values below 10^8 that
// index lists and counters hold. Always inlined: the face and edge blocks write millions of
// integers, and a call for each costs them a fifth of their time.
[[gnu::always_inline]] inline char* formatInteger(char* out, long long value)
{
    using namespace integer_text_detail;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude >= 100000000) return std::to_chars(out, out + 20, magnitude).ptr;
    const std::uint32_t n = static_cast<std::uint32_t>(magnitude);
    // Eight digits with leading zeros, then the last `count` of them; a fixed-size copy of
    // eight bytes is cheaper than one of variable length, and the caller has the room.
    char digits[16] = {};
    std::memcpy(digits, kFourDigits.text[n / 10000], 4);
    std::memcpy(digits + 4, kFourDigits.text[n % 10000], 4);
    const int count = digitCount(n);
    std::memcpy(out, digits + 8 - count, 8);
    return out + count;
}

}  // namespace vr2tarn
