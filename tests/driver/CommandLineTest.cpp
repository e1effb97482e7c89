/*
 * Feeds argument lists to parseCommandLine and compares the CommandLine it returns, and the
 * messages it writes, with fixed expectations. The parser writes its messages to a stream passed
 * in, so tests can compare them exactly without starting a process. Tables of cases cover the
 * legacy letter form, where unknown letters are ignored, and the modern form, where an unknown
 * option is a usage error. Smaller tests call the helpers for byte sizes, scene file names and
 * option names directly. The last part drives OptionScanner with random words and counts its
 * calls, to show that scanning ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/CommandLine.h"
#include "driver/ConversionRun.h"
#include "driver/OptionScanner.h"

using namespace vr2tarn;

namespace {

// The outcome of one parse: what was understood, and all the text written to the error stream
// while parsing, in one string.
struct Parsed {
    CommandLine commandLine;
    std::string errors;
};

// Puts the program name in front, so callers list only the words a user would type and their first
// word lands at argv[1]. The array has no null pointer after its last word, so the parser has to
// stop by the count it is given.
Parsed parse(std::vector<const char*> words) {
    words.insert(words.begin(), "vr2tarn");
    std::ostringstream errors;
    Parsed parsed{parseCommandLine(static_cast<int>(words.size()), words.data(), errors), {}};
    // The text is taken only after the parse has returned, when every message is in the stream.
    parsed.errors = errors.str();
    return parsed;
}

TEST(CommandLine, NoArgumentsShowsUsage) {
    const char* argv[] = {"vr2tarn"};
    std::ostringstream errors;
    EXPECT_TRUE(parseCommandLine(1, argv, errors).showUsage);
}

// One unknown letter is enough to avoid the usage text, which an empty command line does ask for.
// It sets nothing and gives no message, so each option still shows its default.
TEST(CommandLine, DefaultsWhenOnlyUnknownLettersAreGiven) {
    Parsed p = parse({"-z"});
    const ConvertOptions& o = p.commandLine.options;
    EXPECT_FALSE(p.commandLine.showUsage);
    EXPECT_EQ(o.inputPath, "test.wrl");
    EXPECT_EQ(o.outputPath, "test.ta");
    EXPECT_EQ(o.linearUnit, "centimeter");
    EXPECT_EQ(o.angularUnit, "degree");
    EXPECT_EQ(o.timeUnit, "film");
    // An exact comparison of doubles: the quotient has to be spelled with these same digits of pi,
    // since the factor for an explicit "degree" uses slightly different ones.
    EXPECT_EQ(o.angleFactor, 180.0 / 3.14159265);
    EXPECT_TRUE(o.hardEdges);
    EXPECT_FALSE(o.verbose || o.showWarnings || o.forceColorPerVertex || o.fromTarn || o.useMaterialNames ||
                 o.dumpWorld);
    EXPECT_EQ(p.errors, "");
}

// Seven letters in four words set seven options. The dash inside "-D-e" does not end the word: the
// letter behind it still counts. Hard edges are the one option here that is on by default and gets
// switched off.
TEST(CommandLine, FlagsInEitherCaseClustersAndSlashPrefix) {
    Parsed p = parse({"-vw", "/C", "-D-e", "/mN"});
    const ConvertOptions& o = p.commandLine.options;
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.showWarnings);
    EXPECT_TRUE(o.forceColorPerVertex);
    EXPECT_TRUE(o.dumpWorld);
    EXPECT_FALSE(o.hardEdges);
    EXPECT_TRUE(o.fromTarn);
    EXPECT_TRUE(o.useMaterialNames);
}

// An argument is the rest of its word or, when the letter ends the word, the whole next word. In
// "-vi a.wrl" the v is a flag, and i, being last, takes "a.wrl". Paths that a case does not set
// keep their defaults.
TEST(CommandLine, PathArgumentsGluedOrSeparate) {
    struct Case {
        std::vector<const char*> words;
        std::string input, output;
    } cases[] = {
        {{"-ia.wrl", "-ob.ta"}, "a.wrl", "b.ta"},
        {{"-i", "a.wrl", "-O", "b.ta"}, "a.wrl", "b.ta"},
        {{"-vi", "a.wrl"}, "a.wrl", "test.ta"},
        {{"/Ia.wrl", "-i", "c.wrl"}, "c.wrl", "test.ta"},  // later options win
        {{"-i"}, "test.wrl", "test.ta"},                    // trailing option without argument is dropped
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        EXPECT_EQ(p.commandLine.options.inputPath, c.input) << c.words[0];
        EXPECT_EQ(p.commandLine.options.outputPath, c.output) << c.words[0];
    }
}

TEST(CommandLine, HelpStopsWhereItStands) {
    Parsed p = parse({"-v", "-h", "-i", "x.wrl"});
    EXPECT_TRUE(p.commandLine.showUsage);
    // The "-i x.wrl" behind "-h" is never applied, so the input path is still the default one.
    EXPECT_EQ(p.commandLine.options.inputPath, "test.wrl");
}

// Unit words are taken whole (no substring of the list passes) and a refused word is a
// usage error; the defaults "centimeter" and "film" are words of their lists.
TEST(CommandLine, UnitWords) {
    // The lists are part of the expected messages and are compared whole, so a changed word, order
    // or space in the parser's text has to be repeated here.
    const std::string linearList =
        " use one of inches feet yards miles millimeters centimeters kilometers meters inch foot yard mile "
        "millimeter centimeter kilometer meter\n";
    const std::string timeList =
        " use one of hours minutes seconds milliseconds games palframe ntscframe showscan palfield ntscfield film game pal ntsc show "
        "palf ntscf millisec sec min hour\n";
    const std::string angularList = " use one of radian degree angMinute angSecond\n";
    // A refused word is still stored as the unit, but the angle factor keeps its earlier value. An
    // accepted word need not change the factor either: "radian" sets 1.0, and a following
    // "angMinute" leaves it at 1.0. An explicit "degree" does change it, from 180 / 3.14159265 to
    // 180 / 3.14159258.
    struct Case {
        std::vector<const char*> words;
        std::string linear, angular, time;
        double angleFactor;
        std::string errors;
    } cases[] = {
        {{"-l", "meter"}, "meter", "degree", "film", 180.0 / 3.14159265, ""},
        {{"-l", "centimeter"}, "centimeter", "degree", "film", 180.0 / 3.14159265, ""},
        {{"-l", "s m"}, "s m", "degree", "film", 180.0 / 3.14159265, "invalid linear unit argument - s m\n" + linearList},
        {{"-l", "m"}, "m", "degree", "film", 180.0 / 3.14159265, "invalid linear unit argument - m\n" + linearList},
        {{"-l", ""}, "", "degree", "film", 180.0 / 3.14159265, "invalid linear unit argument - \n" + linearList},
        {{"-L", "parsec"}, "parsec", "degree", "film", 180.0 / 3.14159265,
         "invalid linear unit argument - parsec\n" + linearList},
        {{"-t", "film"}, "centimeter", "degree", "film", 180.0 / 3.14159265, ""},
        {{"-t", "ntscfield"}, "centimeter", "degree", "ntscfield", 180.0 / 3.14159265, ""},
        {{"-t", "ntsc"}, "centimeter", "degree", "ntsc", 180.0 / 3.14159265, ""},
        {{"-a", "radian"}, "centimeter", "radian", "film", 1.0, ""},
        {{"-A", "degree"}, "centimeter", "degree", "film", 180.0 / 3.14159258, ""},
        {{"-a", "radian", "-a", "angMinute"}, "centimeter", "angMinute", "film", 1.0, ""},
        {{"-a", "rad"}, "centimeter", "rad", "film", 180.0 / 3.14159265,
         "invalid angular unit argument - rad\n" + angularList},
        {{"-a", "gradian"}, "centimeter", "gradian", "film", 180.0 / 3.14159265,
         "invalid angular unit argument - gradian\n" + angularList},
        {{"-t", "hourly"}, "centimeter", "degree", "hourly", 180.0 / 3.14159265,
         "invalid time unit argument - hourly\n" + timeList},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        const ConvertOptions& o = p.commandLine.options;
        EXPECT_EQ(o.linearUnit, c.linear) << c.words[1];
        EXPECT_EQ(o.angularUnit, c.angular) << c.words[1];
        EXPECT_EQ(o.timeUnit, c.time) << c.words[1];
        EXPECT_EQ(o.angleFactor, c.angleFactor) << c.words[1];
        EXPECT_EQ(p.errors, c.errors) << c.words[1];
        // The error flag and the message go together: a case that expects text also expects the
        // flag, and a case without text expects it clear.
        EXPECT_EQ(p.commandLine.usageError, !c.errors.empty()) << c.words[1];
        // A refused unit word does not move the command line out of the legacy form.
        EXPECT_EQ(p.commandLine.form, CommandForm::Legacy) << c.words[1];
    }
}

// The two factors differ by about 1.3e-6, far more than the few units in the last place that
// EXPECT_DOUBLE_EQ tolerates, so neither can pass for the other.
TEST(CommandLine, AngleFactorsAreDistinct) {
    EXPECT_NE(ConvertOptions::kDefaultAngleFactor, ConvertOptions::kDegreeAngleFactor);
    EXPECT_DOUBLE_EQ(ConvertOptions::kDefaultAngleFactor, 57.29577957855229);
    EXPECT_DOUBLE_EQ(ConvertOptions::kDegreeAngleFactor, 57.29578085519924);
}

// Which form a command line is in, and what the modern form makes of it: inputs, output,
// switches, and the first line of the complaint for a misuse.
TEST(CommandLine, FormsAndModernOptions) {
    // The form depends on the whole line: "-i a.wrl" with "-o b.ta" is legacy, while the same "-i
    // a.wrl" followed by two bare words is modern and has three inputs. The "/tmp" case needs that
    // directory to exist on the machine running the test.
    struct Case {
        std::vector<const char*> words;
        CommandForm form;
        std::vector<std::string> inputs;
        bool usageError;
        std::string firstError;  // the start of the first message line
    } cases[] = {
        {{"-i", "a.wrl", "-o", "b.ta", "-vw"}, CommandForm::Legacy, {}, false, ""},
        {{"-ia.wrl", "/Ob.ta"}, CommandForm::Legacy, {}, false, ""},
        {{"-z"}, CommandForm::Legacy, {}, false, ""},  // unknown letters stay ignored in this form
        {{"a.wrl"}, CommandForm::Modern, {"a.wrl"}, false, ""},
        {{"a.wrl", "b.wrl", "-v"}, CommandForm::Modern, {"a.wrl", "b.wrl"}, false, ""},
        {{"-i", "a.wrl", "b.wrl", "c.wrl"}, CommandForm::Modern, {"a.wrl", "b.wrl", "c.wrl"}, false, ""},
        {{"-"}, CommandForm::Modern, {"-"}, false, ""},
        {{"--", "-v.wrl", "--x.wrl"}, CommandForm::Modern, {"-v.wrl", "--x.wrl"}, false, ""},
        {{"--input=a.wrl", "--output", "b.ta"}, CommandForm::Modern, {"a.wrl"}, false, ""},
        {{"/tmp"}, CommandForm::Modern, {"/tmp"}, false, ""},  // a "/" word naming an existing path is a path
        {{"/"}, CommandForm::Legacy, {}, false, ""},          // a lone "/" stays an empty option
        {{"--verbose"}, CommandForm::Modern, {}, true, "vr2tarn: no input world given"},
        {{"-0", "a.ta"}, CommandForm::Modern, {}, true, "vr2tarn: unknown option '-0'"},
        {{"a.wrl", "--frobnicate"}, CommandForm::Modern, {}, true, "vr2tarn: unknown option '--frobnicate'"},
        {{"a.wrl", "a.ta"}, CommandForm::Modern, {}, true, "vr2tarn: 'a.ta' is a scene file name"},
        {{"a.wrl", "b.wrl", "-o", "x.ta"}, CommandForm::Modern, {}, true, "vr2tarn: -o names one scene file"},
        {{"a.wrl", "--jobs", "0"}, CommandForm::Modern, {}, true, "vr2tarn: --jobs needs a whole number"},
        {{"a.wrl", "--jobs"}, CommandForm::Modern, {}, true, "vr2tarn: option '--jobs' needs a value"},
        {{"a.wrl", "--verbose=yes"}, CommandForm::Modern, {}, true, "vr2tarn: option '--verbose' takes no value"},
        {{"a.wrl", "--max-output", "12X"}, CommandForm::Modern, {}, true, "vr2tarn: --max-output needs a size"},
        {{"a.wrl", "--linear-unit", "parsec"}, CommandForm::Modern, {}, true, "invalid linear unit argument - parsec"},
        {{"a.wrl", "-o"}, CommandForm::Modern, {}, true, "vr2tarn: option '-o' needs a value"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        const std::string label = c.words[0];
        EXPECT_EQ(p.commandLine.form, c.form) << label;
        EXPECT_EQ(p.commandLine.usageError, c.usageError) << label;
        // Inputs are compared only for accepted lines; the empty lists in the misuse cases are
        // placeholders.
        if (!c.usageError) { EXPECT_EQ(p.commandLine.inputs, c.inputs) << label; }
        // Only the start of the messages is compared, so the rest can change freely. An empty
        // firstError matches any text.
        EXPECT_EQ(p.errors.substr(0, c.firstError.size()), c.firstError) << label << ": " << p.errors;
    }
}

// Values come both after "=" and as the next word, and the short "-t" is mixed in with long
// options to show that one line may use both.
TEST(CommandLine, ModernSettings) {
    Parsed p = parse({"--linear-unit=meter", "--angle-unit", "radian", "-t", "seconds", "--color-per-vertex",
                      "--soft-edges", "--from-tarn", "--material-names", "--warnings", "--quiet", "--jobs", "3",
                      "--out-dir", "out", "--dump=d.wrl", "--instances", "--max-nodes", "0", "--max-output", "2M",
                      "w.wrl"});
    const CommandLine& line = p.commandLine;
    // Stops here on a usage error, showing the messages, because the settings below would then
    // tell nothing.
    ASSERT_FALSE(line.usageError) << p.errors;
    EXPECT_EQ(line.options.linearUnit, "meter");
    EXPECT_EQ(line.options.angleFactor, 1.0);
    EXPECT_EQ(line.options.timeUnit, "seconds");
    EXPECT_TRUE(line.options.forceColorPerVertex && line.options.fromTarn && line.options.useMaterialNames &&
                line.options.showWarnings && line.options.dumpWorld && line.options.writeInstances);
    EXPECT_FALSE(line.options.hardEdges);
    EXPECT_TRUE(line.quiet);
    EXPECT_EQ(line.jobs, 3u);
    EXPECT_EQ(line.outDir, "out");
    EXPECT_EQ(line.options.dumpPath, "d.wrl");
    // A given 0 is a value of its own: it is stored as 0, while a line without the option leaves
    // the setting empty, as checked below.
    EXPECT_EQ(line.options.maxNodes, std::optional<std::uint64_t>(0));
    // "2M" is 2 * 1024 * 1024 = 2097152 bytes.
    EXPECT_EQ(line.options.maxOutputBytes, std::optional<std::uint64_t>(2u << 20));
    EXPECT_EQ(parse({"w.wrl"}).commandLine.options.maxNodes, std::nullopt);
    // The version request stands although an unknown option follows it.
    EXPECT_TRUE(parse({"--version", "--bogus"}).commandLine.showVersion);
    // With an input word the line is in the modern form, where "-h" sets showHelp; in the legacy
    // form it sets showUsage.
    EXPECT_TRUE(parse({"w.wrl", "-h"}).commandLine.showHelp);
}

// Suffixes are powers of 1024 in either case, so "4K" is 4096. A suffix needs digits before it and
// nothing after it. In the last case the number itself fits 64 bits, but multiplied by 2^30 it is
// about 1e24, beyond the limit of about 1.8e19, and must be refused rather than wrap.
TEST(CommandLine, ByteSizes) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t bytes;
    } cases[] = {{"0", true, 0}, {"512", true, 512}, {"4K", true, 4096}, {"3m", true, 3u << 20},
                 {"1G", true, std::uint64_t{1} << 30}, {"", false, 0}, {"K", false, 0}, {"1KB", false, 0},
                 {"-1", false, 0}, {"999999999999999G", false, 0}};
    for (const Case& c : cases) {
        std::uint64_t bytes = 0;
        EXPECT_EQ(parseByteSize(c.text, bytes), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(bytes, c.bytes) << c.text; }
    }
}

// Only a known world ending is replaced, so "a.b.vrml" keeps its ".b" and "noext" just gains
// ".ta". A name that is nothing but ".wrl" is kept whole, as it would otherwise be empty. An
// output directory replaces the input's own, with or without a trailing slash, and "-" stays "-".
TEST(CommandLine, SceneFileNames) {
    struct Case {
        const char *input, *outDir, *scene;
    } cases[] = {{"a.wrl", "", "a.ta"},        {"dir/a.wrl.gz", "", "dir/a.ta"}, {"a.wrz", "", "a.ta"},
                 {"x/a.b.vrml", "", "x/a.b.ta"}, {"noext", "", "noext.ta"},     {"d.x/.wrl", "", "d.x/.wrl.ta"},
                 {"in/a.wrl", "out", "out/a.ta"}, {"a.wrl", "out/", "out/a.ta"}, {"-", "", "-"}};
    for (const Case& c : cases) { EXPECT_EQ(sceneFileFor(c.input, c.outDir), c.scene) << c.input; }
}

// Every long option is documented where users look: --help, the manual page (where "-" is
// written "\-"), the bash completion and the README.
TEST(CommandLine, EveryLongOptionIsDocumented) {
    // A file that cannot be opened gives an empty string, which the assertion below turns into a
    // failure before any name is searched for.
    auto read = [](const char* name) {
        std::ifstream in(std::string(VR2TARN_SOURCE_DIR) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string help = helpText(), manual = read("doc/vr2tarn.1"),
                      completion = read("doc/bash-completion/vr2tarn"), readme = read("README.md");
    ASSERT_FALSE(manual.empty() || completion.empty() || readme.empty());
    for (const std::string& name : longOptionNames()) {
        // The names come without their leading dashes. For the manual every dash is escaped, so
        // "max-nodes" is looked up as "\-\-max\-nodes".
        std::string manualName = "\\-\\-";
        for (const char c : name) manualName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(help.find("--" + name), std::string::npos) << name;
        EXPECT_NE(manual.find(manualName), std::string::npos) << name;
        EXPECT_NE(completion.find("--" + name), std::string::npos) << name;
        EXPECT_NE(readme.find("--" + name), std::string::npos) << name;
    }
}

// The legacy scanner ends on any argument list, and each call consumes at least a letter
// or a word: the number of calls is bounded by the length of the list. Random words of
// "-", "/", letters (options, arguments' letters, unknown ones) and "=" once looped forever
// after an option that takes an argument.
TEST(OptionScannerTest, EndsInLinearStepsOnAnyArguments) {
    const std::string alphabet = "-/=iIoOavwxqztTlLhc0";
    // The fixed seed makes each run try the same words, so a failure can be repeated.
    std::mt19937 random(32);
    for (int round = 0; round < 20000; ++round) {
        const int wordCount = 1 + static_cast<int>(random() % 8);
        std::vector<std::string> words{"vr2tarn"};
        std::size_t characters = 0;
        for (int w = 0; w < wordCount; ++w) {
            std::string word;
            const int length = static_cast<int>(random() % 6);
            for (int i = 0; i < length; ++i) word += alphabet[random() % alphabet.size()];
            // Each word counts its letters plus one, so even an empty word allows one call. For
            // "-vw" and "a" that is 4 + 2 = 6.
            characters += word.size() + 1;
            words.push_back(word);
        }
        // The pointers are taken only once all words are in place, since a growing vector moves
        // its strings and would leave earlier pointers dangling.
        std::vector<const char*> argv;
        for (const std::string& word : words) argv.push_back(word.c_str());
        // A colon marks the letter before it as taking an argument; both cases of a letter are
        // listed separately.
        OptionScanner scanner(static_cast<int>(argv.size()), argv.data(), "a:A:cCdDeEhHmMnNI:i:L:l:O:o:vVt:T:Ww");
        std::size_t calls = 0;
        while (scanner.getOption() != OptionScanner::kEnd && calls <= characters + 1) ++calls;
        // The loop gives up one call past this limit, so a scanner that never ends fails here,
        // with its words printed, instead of hanging the test.
        ASSERT_LE(calls, characters + 1) << "words: " << ::testing::PrintToString(words);
        // The whole parse (form, both scanners) ends too; its messages are not looked at.
        std::ostringstream errors;
        parseCommandLine(static_cast<int>(argv.size()), argv.data(), errors);
    }
}

// The hang reported: an option taking an argument, then an unknown letter with more letters.
TEST(OptionScannerTest, UnknownLetterAfterArgumentOptionContinuesItsWord) {
    // The unknown x and q are skipped one letter at a time, so the v and w behind them in the same
    // words still take effect.
    Parsed p = parse({"-i", "w.wrl", "-xv", "-qw"});
    EXPECT_EQ(p.commandLine.options.inputPath, "w.wrl");
    EXPECT_TRUE(p.commandLine.options.verbose);
    EXPECT_TRUE(p.commandLine.options.showWarnings);
}

}  // namespace
