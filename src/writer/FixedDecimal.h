// "%f" text (six decimals, '.' as separator) of a double, without locale or allocation.
#pragma once
#include <cstddef>

namespace vr2tarn {

// Room formatFixed may need: the largest doubles have 309 integer digits.
inline constexpr std::size_t kFixedTextMax = 320;

// Writes the text of the value into buf (room for kFixedTextMax characters) and returns the
// end of the text. The digits are those of printf's "%f": the exact binary value rounded to
// six decimals, ties to even, "-" for every negative value but those that round to zero
// (negative zero included): a scene file never shows "-0.000000".
char* formatFixed(char* buf, double value);
// Room the float form may need: 39 integer digits, sign, point and six decimals.
inline constexpr std::size_t kFloatTextMax = 48;

// The same text for a float, with 64-bit arithmetic only for the values below 2^23 that
// coordinates and colours hold; needs room for kFloatTextMax characters.
char* formatFixed(char* buf, float value);

}  // namespace vr2tarn
