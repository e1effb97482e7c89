// Text forms shared by the field values and by whatever writes VRML text.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace orrery {

// Room for any number written by formatNumber.
inline constexpr int kNumberTextMax = 32;

// Writes a number the way a text stream with default settings does ("%g": six significant
// digits, the shorter of fixed and exponent notation, "nan"/"inf" with their sign), without
// touching the stream's locale or flags. Returns the end of the text written into buf.
char* formatNumber(char* buf, double value);
char* formatNumber(char* buf, int32_t value);

std::ostream& writeNumber(std::ostream& out, double value);
std::ostream& writeNumber(std::ostream& out, int32_t value);

// Writes a text between double quotes so that it reads back unchanged: a double quote inside
// is written as \" and a backslash as \\; every other byte is written as it is.
std::ostream& writeQuoted(std::ostream& out, std::string_view text);

}  // namespace orrery
