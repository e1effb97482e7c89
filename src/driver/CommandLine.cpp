/*
 * Turns the program's argument words into a CommandLine: conversion options, input names and flags
 * saying what to show or refuse. The words are first walked once to decide between the old
 * single-letter form and the newer one with long options and free input names, and then the
 * matching parser reads them again from the start. Both parsers translate what they find into a
 * Setting and pass it to apply, so a setting has one meaning in either form. Complaints go to the
 * caller's stream and are marked by usageError; nothing here ends the program, so the caller must
 * look at that flag before using the options.
 */
#include "driver/CommandLine.h"

#include <sys/stat.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "driver/OptionScanner.h"
#include "driver/Version.h"

namespace vr2tarn {

namespace {

// A colon follows the same letters that letterTakesArgument accepts, in both cases. The two must
// stay in step: commandForm skips arguments by that function, and parseLegacy uses it to decide
// whether to pass on the scanner's argument.
constexpr const char* kOptionString = "a:A:cCdDeEhHmMnNI:i:L:l:O:o:vVt:T:Ww";
// The words each unit option accepts, whole. The linear list also takes each word in the
// singular (the default "centimeter" among them); the time list also takes the scene
// format's own short words (the default "film" among them), which the animation writer
// reads for its frame rate.
constexpr const char* kLinearUnits =
    "inches feet yards miles millimeters centimeters kilometers meters "
    "inch foot yard mile millimeter centimeter kilometer meter";
// Unlike the linear list, this one holds singular words only, so "degrees" is refused.
constexpr const char* kAngularUnits = "radian degree angMinute angSecond";
constexpr const char* kTimeUnits =
    "hours minutes seconds milliseconds games palframe ntscframe showscan palfield ntscfield "
    "film game pal ntsc show palf ntscf millisec sec min hour";

// Finds the word as a substring and accepts it only with a space or an end of the list on both
// sides. For "palf" in the time list, the hits inside "palframe" and "palfield" fail on the letter
// that follows, and the search goes on from there until it reaches the entry "palf" itself.
bool isWordOf(const std::string& word, std::string_view words) {
    // An empty word would be found at position 0 without moving the search on, and the loop would
    // not end.
    if (word.empty()) return false;
    std::size_t at = 0;
    while ((at = words.find(word, at)) != std::string_view::npos) {
        const std::size_t end = at + word.size();
        if ((at == 0 || words[at - 1] == ' ') && (end == words.size() || words[end] == ' ')) return true;
        at = end;
    }
    return false;
}

// A unit word not in its list is refused: it would be written into the scene file, which
// Tarn then fails to read.
bool validateUnit(const std::string& word, const char* kind, const char* units, std::ostream& errors) {
    if (isWordOf(word, units)) return true;
    errors << "invalid " << kind << " unit argument - " << word << "\n";
    errors << " use one of " << units << "\n";
    return false;
}

// What an option does, apart from how it is spelled. A new one needs a case in apply and an entry
// in kLongOptions, or a letter in settingForLetter, to be reachable.
enum class Setting {
    AngleUnit, ColorPerVertex, Dump, SoftEdges, Help, Input, LinearUnit, FromTarn, MaterialNames, Output,
    TimeUnit, Verbose, Warnings, Version, Quiet, Jobs, OutDir, Instances, MaxNodes, MaxOutput
};

// Applies one setting with its argument (null for a setting without one). False after a
// complaint to `errors`.
bool apply(CommandLine& line, Setting setting, const std::string* argument, std::ostream& errors) {
    // Cases that read *argument do so without a null test, so the caller must supply one for them;
    // Dump is the only setting that works with or without.
    ConvertOptions& options = line.options;
    switch (setting) {
    case Setting::AngleUnit:
        // The unit word is stored before it is checked, here and in the two cases below, so after
        // a refusal the options hold the refused word.
        options.angularUnit = *argument;
        if (!validateUnit(*argument, "angular", kAngularUnits, errors)) return false;
        if (*argument == "radian") options.angleFactor = 1.0;
        else if (*argument == "degree") options.angleFactor = ConvertOptions::kDegreeAngleFactor;
        return true;
    case Setting::LinearUnit:
        options.linearUnit = *argument;
        return validateUnit(*argument, "linear", kLinearUnits, errors);
    case Setting::TimeUnit:
        options.timeUnit = *argument;
        return validateUnit(*argument, "time", kTimeUnits, errors);
    case Setting::ColorPerVertex: options.forceColorPerVertex = true; return true;
    case Setting::Dump:
        options.dumpWorld = true;
        if (argument != nullptr) {
            options.dumpPath = *argument;
            // Remembered so that parseModern can refuse one dump name for several inputs.
            line.dumpPathGiven = true;
        }
        return true;
    case Setting::SoftEdges: options.hardEdges = false; return true;
    case Setting::Help: line.showHelp = true; return true;
    case Setting::Version: line.showVersion = true; return true;
    case Setting::Input:
        // A repeated input overwrites inputPath but adds to inputs: the old form uses the last one
        // given, the newer form the whole list.
        options.inputPath = *argument;
        line.inputs.push_back(*argument);
        return true;
    case Setting::Output:
        options.outputPath = *argument;
        line.outputGiven = true;
        return true;
    case Setting::FromTarn: options.fromTarn = true; return true;
    case Setting::MaterialNames: options.useMaterialNames = true; return true;
    case Setting::Verbose: options.verbose = true; return true;
    case Setting::Warnings: options.showWarnings = true; return true;
    case Setting::Quiet: line.quiet = true; return true;
    case Setting::Instances: options.writeInstances = true; return true;
    case Setting::OutDir:
        line.outDir = *argument;
        return true;
    case Setting::Jobs: {
        std::uint64_t jobs = 0;
        // Digits only, because stoull would also take a sign or leading spaces, and at most six of
        // them, so that it cannot throw and the result, 999999 at most, fits the cast below. Zero
        // passes this test and is refused separately.
        const bool number = !argument->empty() && argument->find_first_not_of("0123456789") == std::string::npos &&
                            argument->size() <= 6;
        if (number) jobs = std::stoull(*argument);
        if (!number || jobs == 0) {
            errors << "vr2tarn: --jobs needs a whole number of at least 1, not '" << *argument << "'\n";
            return false;
        }
        line.jobs = static_cast<unsigned>(jobs);
        return true;
    }
    case Setting::MaxNodes:
    case Setting::MaxOutput: {
        std::uint64_t value = 0;
        const bool sizeAllowed = setting == Setting::MaxOutput;
        // Both limits go through parseByteSize, but a node count must be digits alone: "500K"
        // gives 512000 for --max-output and is refused for --max-nodes. Zero is accepted for both,
        // and the help text gives it the meaning of no limit.
        const bool ok = sizeAllowed ? parseByteSize(*argument, value)
                                    : parseByteSize(*argument, value) &&
                                          argument->find_first_not_of("0123456789") == std::string::npos;
        if (!ok) {
            errors << "vr2tarn: " << (sizeAllowed ? "--max-output needs a size (a number, optionally followed by K, M or G)"
                                                  : "--max-nodes needs a whole number")
                   << ", not '" << *argument << "'\n";
            return false;
        }
        (sizeAllowed ? options.maxOutputBytes : options.maxNodes) = value;
        return true;
    }
    }
    // Each Setting returns from its own case. One added without a case would arrive here and be
    // accepted without any effect.
    return true;
}

// The letters both forms understand (either case).
bool settingForLetter(char letter, Setting& setting) {
    // The cast keeps a negative char from reaching tolower, where it would be undefined behaviour.
    // As case is ignored, -V is verbose like -v, and the version is asked for with --version only.
    // For an unknown letter, setting is left unassigned, so callers must test the result first.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a': setting = Setting::AngleUnit; return true;
    case 'c': setting = Setting::ColorPerVertex; return true;
    case 'd': setting = Setting::Dump; return true;
    case 'e': setting = Setting::SoftEdges; return true;
    case 'h': setting = Setting::Help; return true;
    case 'i': setting = Setting::Input; return true;
    case 'l': setting = Setting::LinearUnit; return true;
    case 'm': setting = Setting::FromTarn; return true;
    case 'n': setting = Setting::MaterialNames; return true;
    case 'o': setting = Setting::Output; return true;
    case 't': setting = Setting::TimeUnit; return true;
    case 'v': setting = Setting::Verbose; return true;
    case 'w': setting = Setting::Warnings; return true;
    default: return false;
    }
}

// -d is absent although a dump can have a file name: that name is given only as --dump=FILE. -j is
// absent as well, and parseModern deals with it itself.
bool letterTakesArgument(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a': case 'i': case 'l': case 'o': case 't': return true;
    default: return false;
    }
}

// Optional means a value only after '=': in "--dump out.wrl" the second word is an input, not the
// dump's name.
enum class Value { None, Required, Optional };

struct LongOption {
    const char* name;
    Setting setting;
    Value value;
};

// longOptionNames returns the names in this order, and helpText describes the same options in text
// of its own, so a change here needs one there too.
constexpr LongOption kLongOptions[] = {
    {"input", Setting::Input, Value::Required},
    {"output", Setting::Output, Value::Required},
    {"out-dir", Setting::OutDir, Value::Required},
    {"linear-unit", Setting::LinearUnit, Value::Required},
    {"angle-unit", Setting::AngleUnit, Value::Required},
    {"time-unit", Setting::TimeUnit, Value::Required},
    {"color-per-vertex", Setting::ColorPerVertex, Value::None},
    {"dump", Setting::Dump, Value::Optional},
    {"soft-edges", Setting::SoftEdges, Value::None},
    {"from-tarn", Setting::FromTarn, Value::None},
    {"material-names", Setting::MaterialNames, Value::None},
    {"verbose", Setting::Verbose, Value::None},
    {"warnings", Setting::Warnings, Value::None},
    {"quiet", Setting::Quiet, Value::None},
    {"jobs", Setting::Jobs, Value::Required},
    {"instances", Setting::Instances, Value::None},
    {"max-nodes", Setting::MaxNodes, Value::Required},
    {"max-output", Setting::MaxOutput, Value::Required},
    {"help", Setting::Help, Value::None},
    {"version", Setting::Version, Value::None},
};

// A "/" word is a path when it names one that exists; a lone "/" stays an (empty) option.
bool slashPath(const char* word) {
    struct stat status {};
    // The answer depends on the file system: "/d" is an option until a file or folder of that name
    // exists at the root.
    return word[0] == '/' && word[1] != '\0' && ::stat(word, &status) == 0;
}

// A lone "-" and an empty word are not options, so either one makes commandForm choose the newer
// form.
bool optionWord(const char* word) { return (word[0] == '-' && word[1] != '\0') || (word[0] == '/' && !slashPath(word)); }

CommandLine parseLegacy(int argc, const char* const* argv, std::ostream& errors) {
    CommandLine result;
    if (argc <= 1) {
        result.showUsage = true;
        return result;
    }
    OptionScanner scanner(argc, argv, kOptionString);
    // Goes through all the option letters, and a refused value does not stop it. Only help ends it
    // early, leaving the remaining words unread.
    for (int letter = scanner.getOption(); letter != OptionScanner::kEnd; letter = scanner.getOption()) {
        Setting setting;
        if (letter == OptionScanner::kUnknown || !settingForLetter(static_cast<char>(letter), setting))
            continue;  // unknown letters are ignored in this form
        if (setting == Setting::Help) {
            // Help in this form asks for the usage text through showUsage, not for the longer help
            // through showHelp.
            result.showUsage = true;
            return result;
        }
        const std::string& argument = scanner.argument();
        if (!apply(result, setting, letterTakesArgument(static_cast<char>(letter)) ? &argument : nullptr, errors))
            result.usageError = true;  // go on, so that every bad word is reported at once
    }
    // The old form converts one world, named by options.inputPath and options.outputPath. What
    // apply noted for the newer form is therefore dropped: after "-i a.wrl -i b.wrl" the list is
    // empty and inputPath is b.wrl.
    result.inputs.clear();
    result.outputGiven = false;
    return result;
}

CommandLine parseModern(int argc, const char* const* argv, std::ostream& errors) {
    CommandLine result;
    result.form = CommandForm::Modern;
    // Captures result by reference, so the error mark lands in it before the copy is returned; a
    // caller can write "return fail(...)" in one step.
    auto fail = [&](const std::string& message) {
        errors << "vr2tarn: " << message << " (see vr2tarn --help)\n";
        result.usageError = true;
        return result;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Options and inputs may be mixed in any order until "--", after which even a word
        // starting with '-' is an input. A '/' starts a path here, not an option.
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            result.inputs.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word[1] == '-') {
            const std::size_t equals = word.find('=');
            // For "--dump=out.wrl" the '=' is at 6, so the name is the 4 characters from 2,
            // "dump", and the value is what follows the '='. The value may be empty, as in
            // "--jobs=", and is then left for apply to judge.
            const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            // Only the full name matches; a shortened one such as "--verb" is reported as unknown.
            const LongOption* option = nullptr;
            for (const LongOption& candidate : kLongOptions)
                if (name == candidate.name) option = &candidate;
            if (option == nullptr) return fail("unknown option '--" + name + "'");
            std::string argument;
            // Null tells apply that no value was given, which differs from an empty one. Otherwise
            // it points to argument, which must live until apply returns.
            const std::string* given = nullptr;
            if (equals != std::string::npos) {
                if (option->value == Value::None) return fail("option '--" + name + "' takes no value");
                argument = word.substr(equals + 1);
                given = &argument;
            } else if (option->value == Value::Required) {
                if (i + 1 >= argc) return fail("option '--" + name + "' needs a value");
                // The next word is taken whatever it looks like, so "--output -" passes "-" as the
                // value. Advancing i keeps the loop from reading it again as an input.
                argument = argv[++i];
                given = &argument;
            }
            // Stops at the first refused value, where the old form goes on and reports them all.
            if (!apply(result, option->setting, given, errors)) {
                result.usageError = true;
                return result;
            }
            // Returns before the checks at the end, so that --help and --version work without an
            // input. An error in an earlier word has already returned.
            if (result.showHelp || result.showVersion) return result;
            continue;
        }
        // A cluster of letters; a letter that takes an argument ends it.
        for (std::size_t at = 1; at < word.size(); ++at) {
            // In "-vwo out.ta" the letters v and w are applied one by one, then o ends the cluster
            // and takes the next word; "-oout.ta" takes the rest of its own word instead.
            const char letter = word[at];
            if (letter == '-') continue;  // "-D-e" as in the legacy form
            Setting setting;
            // -j and -q exist only in this form: the legacy form ignores both letters.
            const bool jobs = letter == 'j', quiet = letter == 'q';
            if (jobs) setting = Setting::Jobs;
            else if (quiet) setting = Setting::Quiet;
            else if (!settingForLetter(letter, setting))
                return fail(std::string("unknown option '-") + letter + "'");
            // The letter j is tested by itself because letterTakesArgument is shared with the old
            // form, which has no such option.
            if (!jobs && !letterTakesArgument(letter)) {
                // The result can be ignored: none of the settings that come without an argument
                // can fail in apply.
                apply(result, setting, nullptr, errors);
                if (result.showHelp) return result;
                continue;
            }
            std::string argument;
            // Anything left in the word is the value, even if it looks like more letters: "-j4"
            // gives "4", and "-ov" names the output "v".
            if (at + 1 < word.size()) argument = word.substr(at + 1);
            else if (i + 1 < argc) argument = argv[++i];
            else return fail(std::string("option '-") + letter + "' needs a value");
            if (!apply(result, setting, &argument, errors)) {
                result.usageError = true;
                return result;
            }
            break;
        }
    }
    // The checks from here on compare options with each other, so they wait until all words are
    // read and do not depend on their order.
    if (result.inputs.empty()) return fail("no input world given");
    for (const std::string& input : result.inputs) {
        // Catches "vr2tarn in.wrl out.ta", where the second word would otherwise be taken as
        // another world to convert. Only the exact ending ".ta" counts, so a name ending in ".TA"
        // passes.
        const std::size_t dot = input.rfind('.');
        if (dot != std::string::npos && input.compare(dot, std::string::npos, ".ta") == 0)
            return fail("'" + input + "' is a scene file name; name the output with -o");
    }
    // With several inputs, each result would go to the same file.
    if (result.outputGiven && result.inputs.size() > 1)
        return fail("-o names one scene file, but " + std::to_string(result.inputs.size()) + " inputs are given");
    if (result.outputGiven && !result.outDir.empty()) return fail("-o and --out-dir cannot both be given");
    if (result.dumpPathGiven && result.inputs.size() > 1)
        return fail("--dump=FILE names one dump, but " + std::to_string(result.inputs.size()) + " inputs are given");
    return result;
}

}  // namespace

// Chooses the old form only if each word is a single-letter option or the argument of one. "-i
// in.wrl -o out.ta" is legacy because both file names are skipped as arguments, while "-v in.wrl"
// leaves a free word and is modern. An empty command line is legacy too, which leads to the usage
// text.
CommandForm commandForm(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (word[0] == '-' && word[1] == '-') return CommandForm::Modern;  // a long option or "--"
        if (!optionWord(word)) return CommandForm::Modern;                 // a free word ("-" among them)
        // Skip the letters; a letter taking an argument takes the rest of the word or the next word.
        for (const char* letter = word + 1; *letter != '\0'; ++letter) {
            // A '-' or '/' inside a word only separates letters, as in "-D-e". Letters without an
            // argument, unknown ones included, are passed over.
            if (*letter == '-' || *letter == '/' || !letterTakesArgument(*letter)) continue;
            // The argument is the next word, so it is skipped and not tested as a free word. If
            // letters follow instead, as in "-oout.ta", the argument ends with this word.
            if (letter[1] == '\0') ++i;
            break;
        }
    }
    return CommandForm::Legacy;
}

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& errors) {
    return commandForm(argc, argv) == CommandForm::Legacy ? parseLegacy(argc, argv, errors)
                                                          : parseModern(argc, argv, errors);
}

// The names come without the leading "--".
std::vector<std::string> longOptionNames() {
    std::vector<std::string> names;
    for (const LongOption& option : kLongOptions) names.emplace_back(option.name);
    return names;
}

// Reads digits and at most one suffix letter, K, M or G in either case, as powers of 1024: "4M" is
// 4 << 20, or 4194304. Signs, spaces, fractions and longer suffixes such as "MB" are refused.
// bytes is written only on success.
bool parseByteSize(const std::string& text, std::uint64_t& bytes) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // Fifteen digits always fit in 64 bits, so stoull cannot throw. Leading zeros count towards
    // the fifteen.
    if (digits == 0 || digits > 15) return false;
    std::uint64_t value = std::stoull(text.substr(0, digits));
    const std::string suffix = text.substr(digits);
    unsigned shift = 0;
    if (suffix == "K" || suffix == "k") shift = 10;
    else if (suffix == "M" || suffix == "m") shift = 20;
    else if (suffix == "G" || suffix == "g") shift = 30;
    else if (!suffix.empty()) return false;
    // Tests before shifting, since the shift would silently drop the high bits. With G the largest
    // number that passes is 17179869183; one more would need a 65th bit.
    if (value > (std::numeric_limits<std::uint64_t>::max() >> shift)) return false;
    bytes = value << shift;
    return true;
}

// The usage text is kept word for word as users and scripts know it, including the
// line that says -e uses hard edges although -e turns them off (--help and the README
// say what each letter does).
std::string usageText() {
    // Entries carry no line end; the loop below adds one to each, so an empty string makes a blank
    // line.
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
    std::string text = std::string("\nvr2tarn - convert VRML97 (wrl) file to Tarn Ascii file - version ") +
                       kProgramVersion + "\n\n";
    for (const char* line : kLines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string helpText() {
    // The unit words and the defaults in brackets are typed out here, not taken from the lists and
    // options they describe, so they must be changed together with them.
    std::string text = std::string("vr2tarn ") + kProgramVersion +
                       " - convert VRML97 worlds (.wrl, .wrz, .wrl.gz) into Tarn ASCII scene files (.ta)\n\n";
    text +=
        "Usage: vr2tarn [OPTIONS] INPUT...\n"
        "       vr2tarn -i INPUT -o OUTPUT [-acdelmntvw...]   (the single-letter form)\n"
        "\n"
        "Each INPUT is converted to the same name with .ta in place of its extension, beside it\n"
        "or in --out-dir. \"-\" as INPUT reads standard input (and writes standard output unless\n"
        "-o is given).\n"
        "\n"
        "Options (default in brackets):\n"
        "  -i, --input FILE          a world to convert (the same as a free INPUT)\n"
        "  -o, --output FILE         the scene file, with one INPUT only; - writes standard output\n"
        "                            [INPUT with .ta]\n"
        "      --out-dir DIR         write the scene files into DIR [beside each INPUT]\n"
        "  -j, --jobs N              convert N files at a time [the number of processors]\n"
        "  -l, --linear-unit WORD    inches feet yards miles millimeters centimeters kilometers\n"
        "                            meters, or one of them in the singular [centimeter]\n"
        "  -a, --angle-unit WORD     radian degree angMinute angSecond [degree]\n"
        "  -t, --time-unit WORD      hours minutes seconds milliseconds games palframe ntscframe\n"
        "                            showscan palfield ntscfield, or film game pal ntsc show\n"
        "                            palf ntscf millisec sec min hour [film]\n"
        "  -c, --color-per-vertex    force colour per vertex [off]\n"
        "  -d, --dump[=FILE]         also write the world as parsed, as VRML97\n"
        "                            [off; FILE: the scene file's name with _out.wrl]\n"
        "  -e, --soft-edges          soft edges only, no edge is marked hard [hard edges]\n"
        "  -m, --from-tarn           the world was written by Tarn: shorten material names\n"
        "                            ending in _N, lambert1 is the default shading group [off]\n"
        "  -n, --material-names      name shaders after the Materials' DEF names [Mat1, Mat2...]\n"
        "      --instances           write USEd nodes and PROTO instances as instances [copies]\n"
        "      --max-nodes N         stop after converting N nodes; 0: no limit [500000]\n"
        "      --max-output SIZE     largest scene file, K, M or G allowed; 0: no limit [1G]\n"
        "  -v, --verbose             log the conversion on standard error, and a summary [off]\n"
        "  -w, --warnings            show warnings (what is not converted, missing files) [off]\n"
        "  -q, --quiet               no messages but one line per failed file [off]\n"
        "  -h, --help                print this text and stop\n"
        "      --version             print the version and stop\n"
        "  --                        every word after it is an INPUT\n"
        "\n"
        "Exit status: 0 every world converted whole; 1 a world converted with loss (a parse\n"
        "error dropped part of it, a budget stopped it, an Inline or texture is missing, as -w\n"
        "lists) or not loaded, or a file that could not be written; 2 a usage error (nothing is\n"
        "read or written).\n"
        "\n"
        "Examples:\n"
        "  vr2tarn table.wrl                      writes table.ta\n"
        "  vr2tarn --jobs 2 --out-dir out worlds/*.wrl   converts a folder two at a time\n"
        "  vr2tarn -i table.wrl -o table.ta -w    the single-letter form\n";
    return text;
}

}  // namespace vr2tarn
