#include "writer/FixedDecimal.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "writer/IntegerText.h"

namespace vr2tarn {

namespace {

// "00", "01", ... "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Six digits of a number below one million, leading zeros kept.
char* sixDigits(char* out, std::uint32_t n)
{
    const std::uint32_t high = n / 10000, low = n % 10000;
    std::memcpy(out, kDigitPairs + 2 * high, 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (low / 100), 2);
    std::memcpy(out + 4, kDigitPairs + 2 * (low % 100), 2);
    return out + 6;
}

// Values below 2^43 take the fast path: their scaled value fits 64 bits.
constexpr int kFastExponentLimit = 43;

}  // namespace

char* formatFixed(char* buf, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const int exponent = biased - 1023;
    if (biased == 0x7ff || exponent >= kFastExponentLimit)
        return std::to_chars(buf, buf + kFixedTextMax, value, std::chars_format::fixed, 6).ptr;

    // value = mantissa * 2^-shift exactly; value * 10^6 = mantissa * 10^6 * 2^-shift, rounded
    // to an integer with ties to even, is the number the six decimals show.
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int shift = 1074;  // subnormals
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        shift = 1075 - biased;  // at least 52 - 42 = 10
    }
    std::uint64_t scaled = 0;
    // Below 2^-74 the scaled product (under 2^73) is less than half a unit: it rounds to 0.
    if (shift < 75) {
        const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * 1000000u;
        const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
        const unsigned __int128 rest = product & (one - 1);
        const unsigned __int128 half = one >> 1;
        scaled = static_cast<std::uint64_t>(product >> shift);
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }

    char* out = buf;
    if ((bits >> 63) != 0 && scaled != 0) *out++ = '-';
    out = std::to_chars(out, out + 24, scaled / 1000000).ptr;
    *out++ = '.';
    return sixDigits(out, static_cast<std::uint32_t>(scaled % 1000000));
}

char* formatFixed(char* buf, float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    // Large, infinite or NaN: the general conversion, within the float's own room.
    if (biased >= 127 + 23)
        return std::to_chars(buf, buf + kFloatTextMax, static_cast<double>(value), std::chars_format::fixed, 6).ptr;

    // value = mantissa * 2^-shift exactly, shift at least 1; mantissa * 10^6 is below 2^44,
    // so that the scaled value and its rounding need no more than 64 bits.
    std::uint64_t mantissa = bits & ((std::uint32_t{1} << 23) - 1);
    int shift = 149;  // subnormals
    if (biased != 0) {
        mantissa |= std::uint32_t{1} << 23;
        shift = 150 - biased;
    }
    std::uint64_t scaled = 0;
    // From 2^-45 down the scaled product (under 2^44) is less than half a unit: it rounds to 0.
    if (shift < 45) {
        const std::uint64_t product = mantissa * 1000000u;
        const std::uint64_t one = std::uint64_t{1} << shift;
        const std::uint64_t rest = product & (one - 1);
        const std::uint64_t half = one >> 1;
        scaled = product >> shift;
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }

    char* out = buf;
    if ((bits >> 31) != 0 && scaled != 0) *out++ = '-';
    out = formatInteger(out, static_cast<long long>(scaled / 1000000));
    *out++ = '.';
    return sixDigits(out, static_cast<std::uint32_t>(scaled % 1000000));
}

}  // namespace vr2tarn
