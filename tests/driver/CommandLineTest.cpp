#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/CommandLine.h"

using namespace vr2tarn;

namespace {

struct Parsed {
    CommandLine commandLine;
    std::string errors;
};

Parsed parse(std::vector<const char*> words) {
    words.insert(words.begin(), "vr2tarn");
    std::ostringstream errors;
    Parsed parsed{parseCommandLine(static_cast<int>(words.size()), words.data(), errors), {}};
    parsed.errors = errors.str();
    return parsed;
}

TEST(CommandLine, NoArgumentsShowsUsage) {
    const char* argv[] = {"vr2tarn"};
    std::ostringstream errors;
    EXPECT_TRUE(parseCommandLine(1, argv, errors).showUsage);
}

TEST(CommandLine, DefaultsWhenOnlyUnknownLettersAreGiven) {
    Parsed p = parse({"-z"});
    const ConvertOptions& o = p.commandLine.options;
    EXPECT_FALSE(p.commandLine.showUsage);
    EXPECT_EQ(o.inputPath, "test.wrl");
    EXPECT_EQ(o.outputPath, "test.ta");
    EXPECT_EQ(o.linearUnit, "centimeter");
    EXPECT_EQ(o.angularUnit, "degree");
    EXPECT_EQ(o.timeUnit, "film");
    EXPECT_EQ(o.angleFactor, 180.0 / 3.14159265);
    EXPECT_TRUE(o.hardEdges);
    EXPECT_FALSE(o.verbose || o.showWarnings || o.forceColorPerVertex || o.fromTarn || o.useMaterialNames ||
                 o.dumpWorld);
    EXPECT_EQ(p.errors, "");
}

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
        {{"foo.wrl", "-i", "a.wrl"}, "test.wrl", "test.ta"}, // first non-option word ends the scan
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        EXPECT_EQ(p.commandLine.options.inputPath, c.input) << c.words[0];
        EXPECT_EQ(p.commandLine.options.outputPath, c.output) << c.words[0];
    }
}

TEST(CommandLine, WordAfterNonOptionIsIgnored) {
    Parsed p = parse({"foo.wrl", "-v"});
    EXPECT_FALSE(p.commandLine.options.verbose);
}

TEST(CommandLine, HelpStopsWhereItStands) {
    Parsed p = parse({"-v", "-h", "-i", "x.wrl"});
    EXPECT_TRUE(p.commandLine.showUsage);
    EXPECT_EQ(p.commandLine.options.inputPath, "test.wrl");
}

TEST(CommandLine, UnitWords) {
    const std::string linearList = " use one of inches feet yards miles millimeters centimeters kilometers meters\n";
    const std::string timeList =
        " use one of hours minutes seconds milliseconds games palframe ntscframe showscan palfield ntscfield\n";
    const std::string angularList = " use one of radian degree angMinute angSecond\n";
    struct Case {
        std::vector<const char*> words;
        std::string linear, angular, time;
        double angleFactor;
        std::string errors;
    } cases[] = {
        {{"-l", "meter"}, "meter", "degree", "film", 180.0 / 3.14159265, ""},
        {{"-l", "s m"}, "s m", "degree", "film", 180.0 / 3.14159265, ""},  // substring across two words
        {{"-L", "parsec"}, "parsec", "degree", "film", 180.0 / 3.14159265,
         "invalid linear unit argument - parsec\n" + linearList},
        {{"-t", "film"}, "centimeter", "degree", "film", 180.0 / 3.14159265,
         "invalid time unit argument - film\n" + timeList},
        {{"-t", "ntscfield"}, "centimeter", "degree", "ntscfield", 180.0 / 3.14159265, ""},
        {{"-a", "radian"}, "centimeter", "radian", "film", 1.0, ""},
        {{"-A", "degree"}, "centimeter", "degree", "film", 180.0 / 3.14159258, ""},
        {{"-a", "radian", "-a", "angMinute"}, "centimeter", "angMinute", "film", 1.0, ""},
        {{"-a", "rad"}, "centimeter", "rad", "film", 180.0 / 3.14159265, ""},
        {{"-a", "gradian"}, "centimeter", "gradian", "film", 180.0 / 3.14159265,
         "invalid angular unit argument - gradian\n" + angularList},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        const ConvertOptions& o = p.commandLine.options;
        EXPECT_EQ(o.linearUnit, c.linear) << c.words[1];
        EXPECT_EQ(o.angularUnit, c.angular) << c.words[1];
        EXPECT_EQ(o.timeUnit, c.time) << c.words[1];
        EXPECT_EQ(o.angleFactor, c.angleFactor) << c.words[1];
        EXPECT_EQ(p.errors, c.errors) << c.words[1];
    }
}

TEST(CommandLine, AngleFactorsAreDistinct) {
    EXPECT_NE(ConvertOptions::kDefaultAngleFactor, ConvertOptions::kDegreeAngleFactor);
    EXPECT_DOUBLE_EQ(ConvertOptions::kDefaultAngleFactor, 57.29577957855229);
    EXPECT_DOUBLE_EQ(ConvertOptions::kDegreeAngleFactor, 57.29578085519924);
}

}  // namespace
