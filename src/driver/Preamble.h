// The fixed head and tail of every scene file.
#pragma once
#include <ctime>
#include <string>

#include "writer/ConvertOptions.h"

namespace vr2tarn {

// The comment block, version requirement, unit line and light linker with its two
// standard links. `fileName` is the output path as the command line gave it.
std::string preambleText(const std::string& fileName, const ConvertOptions& options, std::time_t now);

// The one line that ends every scene file.
std::string closingText();

}  // namespace vr2tarn
