/*
 * Converts simple decimal text to a double with a single multiplication or division, and returns
 * false, leaving value untouched, for text it cannot settle that way. The digits are gathered as
 * one integer and the point and exponent as a power of ten. Both are exact doubles within the
 * limits below, so rounding happens only once.
 */
#include "orrery/reader/DecimalFastPath.h"

#include <cstdint>

namespace orrery {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;
constexpr int kMaxDigits = 19;  // any 19 digits fit 64 bits
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;  // up to here every integer is an exact double

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool decimalFastPath(const char* p, const char* last, double& value)
{
    bool negative = false;
    if (p < last && (*p == '-' || *p == '+')) negative = *p++ == '-';

    // Every digit goes into one integer (leading zeros included); 19 digits always fit.
    std::uint64_t digits = 0;
    int count = 0;
    int scale = 0;  // power of ten the digit string is multiplied by
    for (; p < last; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
        ++count;
    }
    if (p < last && *p == '.') {
        for (++p; p < last; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) break;
            digits = digits * 10 + digit;
            ++count;
            --scale;
        }
    }
    // Also turns away text without digits, such as "-" or ".". Past 19 digits the integer may have
    // wrapped, but it is dropped here.
    if (count == 0 || count > kMaxDigits) return false;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < last && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        if (p == last) return false;
        int exponent = 0;
        for (; p < last && isDigit(*p); ++p) {
            // Keeps the exponent from overflowing: it can reach 10009 at most before this test
            // ends the loop.
            if (exponent > 1000) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (p != last || digits > kMaxExactInteger) return false;

    double result = static_cast<double>(digits);
    // Zero skips the range test, so 0e500 is accepted as 0.
    if (digits != 0) {
        if (scale < -kMaxPower || scale > kMaxPower) return false;
        // "1.25" is 125 with scale -2 and becomes 125 / 100. It divides because 0.01 has no exact
        // double, while 100 has.
        result = scale < 0 ? result / kPowersOfTen[-scale] : result * kPowersOfTen[scale];
    }
    value = negative ? -result : result;
    return true;
}

}  // namespace orrery
