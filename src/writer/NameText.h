// Texts taken from the input and written into the scene file. The scene file is a script
// that the Tarn package runs, and many lines carry names without quotes, so every name taken
// from the input goes through sanitizeName before it is written.
#pragma once
#include <string>
#include <string_view>

namespace vr2tarn {

// A copy of the name in which every byte that is not an ASCII letter, digit or '_' is
// replaced by '_'. Names made only of those characters come back unchanged.
std::string sanitizeName(std::string_view name);

// The text as it must stand between double quotes in the scene file so that the package
// reads back exactly this text: '\' becomes "\\", '"' becomes "\"", a line feed "\n".
std::string escapeQuotedText(std::string_view text);

}  // namespace vr2tarn
