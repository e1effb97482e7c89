// Turns the command line into the run's settings, reporting bad unit words.
#pragma once
#include <iosfwd>

#include "writer/ConvertOptions.h"

namespace vr2tarn {

struct CommandLine {
    ConvertOptions options;
    bool showUsage = false;  // no arguments at all, or -h: print the usage text and stop
};

// Scans argv in order; later options override earlier ones and -h stops the scan.
// Unit-word complaints go to `errors`.
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& errors);

// The usage text, exactly as the program prints it on standard output.
std::string usageText();

}  // namespace vr2tarn
