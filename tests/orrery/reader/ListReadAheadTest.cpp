// With two cores free, the back half of a large list's buffered text is read on a worker
// thread. Whatever the text holds (comments, commas, line breaks inside elements, numbers glued
// together, numbers out of range, a broken element), the world read, the scene file and every
// message with its line number must be those of a run held to one core.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "support/ConverterProcess.h"

using namespace testsupport;

namespace {

// A small deterministic generator, so that the worlds are the same on every run.
class Numbers {
public:
    std::uint32_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // A float in one of the forms the grammar takes, now and then out of a float's range.
    std::string real()
    {
        const std::uint32_t r = next();
        const long long whole = static_cast<long long>(r % 2000) - 1000;
        switch (r % 11) {
            case 0: return std::to_string(whole) + ".";
            case 1: return "+." + std::to_string(r % 1000);
            case 2: return std::to_string(whole) + "e-3";
            case 3: return r % 7 == 0 ? "1e39" : "-2.5E+2";
            case 4: return "-0." + std::to_string(r % 100000) + "E1";
            default: return std::to_string(whole) + "." + std::to_string(r % 10000);
        }
    }
    // What comes between two numbers: mostly a blank, sometimes a comma, a line break (CRLF
    // too) or a comment line.
    std::string separator()
    {
        const std::uint32_t r = next() % 40;
        if (r == 0) return "\n# a comment 1 2 3 [ ] \" \n  ";
        if (r == 1) return ",\r\n\t";
        if (r < 5) return ", ";
        if (r < 8) return "\n      ";
        return " ";
    }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// `count` elements of `width` floats; between elements a number with a sign may follow the
// one before without a separator, which the grammar allows there. `broken` goes in before
// element `brokenAt`.
std::string floatList(Numbers& numbers, int count, int width, int brokenAt = -1, const std::string& broken = "")
{
    std::string text = "[\n";
    for (int e = 0; e < count; ++e) {
        if (e == brokenAt) text += broken;
        for (int i = 0; i < width; ++i) {
            const std::string value = numbers.real();
            if (i == 0 && e > 0 && (value[0] != '-' || numbers.next() % 5 != 0)) text += numbers.separator();
            if (i > 0) text += numbers.separator();
            text += value;
        }
        if (numbers.next() % 3 == 0) text += ",\n";
    }
    return text + "\n]";
}

std::string intList(Numbers& numbers, int count, int vertices)
{
    std::string text = "[\n";
    for (int e = 0; e < count; ++e) {
        if (e > 0) text += numbers.separator();
        const std::uint32_t r = numbers.next();
        if (e % 4 == 3) {
            text += "-1";
        } else if (r % 13 == 0) {
            std::ostringstream hex;
            hex << "0x" << std::hex << r % static_cast<std::uint32_t>(vertices);
            text += hex.str();
        } else {
            text += std::to_string(r % static_cast<std::uint32_t>(vertices));
        }
    }
    return text + "\n]";
}

// Lists of every width, each several of the scanner's buffers long.
std::string world()
{
    Numbers numbers;
    constexpr int kVertices = 120000;
    std::string text = "#VRML V2.0 utf8\nShape { appearance Appearance { material Material {} }\n"
                       "geometry IndexedFaceSet {\ncoord Coordinate { point ";
    text += floatList(numbers, kVertices, 3);
    text += " }\ncolor Color { color " + floatList(numbers, kVertices, 3);
    text += " }\ntexCoord TextureCoordinate { point " + floatList(numbers, kVertices, 2);
    text += " }\ncoordIndex " + intList(numbers, 4 * 150000, kVertices);
    text += "\n} }\nDEF T Transform {}\nDEF OI OrientationInterpolator { key [ 0 1 ] keyValue ";
    text += floatList(numbers, 150000, 4);
    text += " }\nDEF SI ScalarInterpolator { key " + floatList(numbers, 300000, 1) + " }\n";
    return text + "Shape { geometry Box {} }\n";
}

// A PointSet whose long point list has `broken` before element `at`.
std::string brokenPointSet(int at, const std::string& broken)
{
    Numbers numbers;
    return "#VRML V2.0 utf8\nShape { geometry PointSet { coord Coordinate { point " +
           floatList(numbers, 60000, 3, at, broken) + " } } }\n";
}

struct Runs {
    ta::ConverterResult twoCores;
    ta::ConverterResult oneCore;
};

Runs convertOnBoth(const std::string& text)
{
    return {ta::runConverter(text, "-d -w"), ta::runConverterOnOneProcessor(text, "-d -w")};
}

void expectSameRuns(const Runs& runs, const std::string& name)
{
    EXPECT_EQ(runs.twoCores.status, runs.oneCore.status) << name;
    EXPECT_TRUE(runs.twoCores.dump == runs.oneCore.dump) << name;
    EXPECT_TRUE(ta::withoutDateLine(runs.twoCores.scene) == ta::withoutDateLine(runs.oneCore.scene)) << name;
    EXPECT_TRUE(runs.twoCores.errors == runs.oneCore.errors) << name << "\n"
                                                             << runs.twoCores.errors.substr(0, 300) << "\n"
                                                             << runs.oneCore.errors.substr(0, 300);
}

TEST(ListReadAhead, ReadsWhatOneCoreReads)
{
    if (!ta::twoProcessorsAllowed()) GTEST_SKIP() << "one processor: nothing is read ahead";
    const Runs runs = convertOnBoth(world());
    EXPECT_GT(runs.twoCores.dump.size(), 5000000u);
    EXPECT_NE(runs.twoCores.errors.find("number out of range"), std::string::npos);
    expectSameRuns(runs, "well formed");
}

// A broken element ends the list with an error whose line number counts every line before
// it. Where it lies, the scanner or the worker comes to it first; the places are spread over
// more than a buffer's length so that both do.
TEST(ListReadAhead, StopsAtABrokenElementAsOneCoreDoes)
{
    const struct {
        const char* name;
        const char* broken;
    } kinds[] = {
        {"number glued inside an element", " 1 2-3 "},
        {"word in an element", " 1 2 oops "},
    };
    if (!ta::twoProcessorsAllowed()) GTEST_SKIP() << "one processor: nothing is read ahead";
    for (const auto& kind : kinds)
        for (int at = 20000; at < 60000; at += 4000) {
            const Runs runs = convertOnBoth(brokenPointSet(at, kind.broken));
            EXPECT_NE(runs.twoCores.errors.find("Error near line"), std::string::npos) << kind.name << " " << at;
            expectSameRuns(runs, std::string(kind.name) + " before element " + std::to_string(at));
        }
}

}  // namespace
