// Turns the command line into the run's settings. Two forms are understood:
//
// - the single-letter form scripts have always used (`vr2tarn -i in.wrl -o out.ta -vw`):
//   letters in either case after "-" or "/" (a "/" word that names an existing path is a
//   path, not options), clustered or not, defaults test.wrl and test.ta;
// - the modern form, chosen when any word is a free word (an input) or a long option:
//   `vr2tarn [OPTIONS] INPUT...`, with long options, several inputs and "--".
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "writer/ConvertOptions.h"

namespace vr2tarn {

enum class CommandForm { Legacy, Modern };

struct CommandLine {
    CommandForm form = CommandForm::Legacy;
    ConvertOptions options;            // the settings every input shares (legacy: input and output too)
    std::vector<std::string> inputs;   // modern form: the worlds in order ("-" reads standard input)
    bool outputGiven = false;          // modern form: -o/--output named the scene file
    bool dumpPathGiven = false;        // modern form: --dump=FILE named the dump
    std::string outDir;                // modern form: --out-dir
    unsigned jobs = 0;                 // modern form: --jobs (0: one per processor)
    bool quiet = false;                // modern form: --quiet
    bool showUsage = false;  // legacy form: no arguments at all, or -h: the legacy usage text
    bool showHelp = false;   // modern form: --help or -h
    bool showVersion = false;
    bool usageError = false;  // a misuse; the message went to `errors`, the run ends with status 2
};

// Which form the words are in (see above).
CommandForm commandForm(int argc, const char* const* argv);

// Scans argv in order; later options override earlier ones, -h, --help and --version stop
// the scan, and so does the first misuse. Complaints go to `errors`.
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& errors);

// The long options the modern form understands, without their leading "--".
std::vector<std::string> longOptionNames();

// The legacy usage text, exactly as the program has always printed it for -h.
std::string usageText();
// The full usage text of --help: every option with its default, exit statuses, examples.
std::string helpText();

// Parses a size with an optional K, M or G suffix (powers of 1024); false when malformed.
bool parseByteSize(const std::string& text, std::uint64_t& bytes);

}  // namespace vr2tarn
