#include "driver/CommandLine.h"

#include <ostream>
#include <string>

#include "driver/OptionScanner.h"
#include "orrery/OrreryVersion.h"

namespace vr2tarn {

namespace {

constexpr const char* kOptionString = "a:A:cCdDeEhHmMnNI:i:L:l:O:o:vVt:T:Ww";
constexpr const char* kLinearUnits = "inches feet yards miles millimeters centimeters kilometers meters";
constexpr const char* kAngularUnits = "radian degree angMinute angSecond";
constexpr const char* kTimeUnits =
    "hours minutes seconds milliseconds games palframe ntscframe showscan palfield ntscfield";

// The word is kept even when it is reported: it is a word of the scene format, and the
// scene file carries whatever the user gave.
bool validateUnit(const std::string& word, const char* kind, const char* units, std::ostream& errors) {
    if (std::string(units).find(word) != std::string::npos) return true;
    errors << "invalid " << kind << " unit argument - " << word << "\n";
    errors << " use one of " << units << "\n";
    return false;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& errors) {
    CommandLine result;
    ConvertOptions& options = result.options;
    if (argc <= 1) {
        result.showUsage = true;
        return result;
    }
    OptionScanner scanner(argc, argv, kOptionString);
    for (int letter = scanner.getOption(); letter != OptionScanner::kEnd; letter = scanner.getOption()) {
        const std::string& argument = scanner.argument();
        switch (letter) {
        case 'a': case 'A':
            options.angularUnit = argument;
            if (validateUnit(argument, "angular", kAngularUnits, errors)) {
                if (argument == "radian") options.angleFactor = 1.0;
                else if (argument == "degree") options.angleFactor = ConvertOptions::kDegreeAngleFactor;
            }
            break;
        case 'c': case 'C': options.forceColorPerVertex = true; break;
        case 'd': case 'D': options.dumpWorld = true; break;
        case 'e': case 'E': options.hardEdges = false; break;
        case 'h': case 'H': result.showUsage = true; return result;
        case 'i': case 'I': options.inputPath = argument; break;
        case 'l': case 'L':
            options.linearUnit = argument;
            validateUnit(argument, "linear", kLinearUnits, errors);
            break;
        case 'm': case 'M': options.fromTarn = true; break;
        case 'n': case 'N': options.useMaterialNames = true; break;
        case 'o': case 'O': options.outputPath = argument; break;
        case 't': case 'T':
            options.timeUnit = argument;
            validateUnit(argument, "time", kTimeUnits, errors);
            break;
        case 'v': case 'V': options.verbose = true; break;
        case 'w': case 'W': options.showWarnings = true; break;
        default: break;  // unknown letters are ignored
        }
    }
    return result;
}

// The usage text is kept word for word as users and scripts know it, including the
// line that says -e uses hard edges although -e turns them off (the option table in
// the README says what each letter does).
std::string usageText() {
    static const char* const kLines[] = {
        "",
        "  usage: vr2tarn -i infile.wrl -o outfile.ta",
        "",
        "  options:  -h           \tthis help file",
        "            -c           \tforce color per vertex mode",
        "            -d           \tdump out new WRL file as parsed",
        "            -e           \tuse Hard Edges on polygons",
        "            -i inputFile \tinput file to convert",
        "            -m           \tassume input file was output by Tarn",
        "            -n           \tuse defined material names",
        "            -o outputFile\toutput file to save to",
        "            -v           \tverbose messages",
        "            -w           \tshow warnings",
        "",
        "  Default settings are: Tarn7.0 format primitives, ",
        "  do Not dump a WRL file as input is read, Use hard edges on polygons,",
        "  input is Not from Tarn, will generate unique Material names,",
        "  No verbose output.",
        "",
        "  Extensions are needed on the file names.",
    };
    std::string text = "\nvr2tarn - convert VRML97 (wrl) file to Tarn Ascii file - version " ORRERY_VERSION_STRING "\n\n";
    for (const char* line : kLines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace vr2tarn
