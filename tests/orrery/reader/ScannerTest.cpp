/*
 * Checks the VRML scanner token by token: header recognition, node syntax, single values and
 * lists, images, strings, error messages and buffer refills. The scanner depends on its caller,
 * since a field value is read as one typed token when its type was announced just before the call
 * to next(), and otherwise the text is split by node syntax. Most value tests go through
 * scanValue, which announces one type, keeps the first token and collects what follows it. The
 * refill test instead uses scanAll, which announces types from field names as it meets them, and
 * TrickleSource, which limits how much each read delivers. Error texts are compared through
 * SystemCapture, which has to exist before the scan that reports them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/reader/Scanner.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

namespace {

// Hands out a text a few bytes at a time, so that every token of a test input ends
// up straddling a refill of the scanner's buffer somewhere.
class TrickleSource final : public InputSource {
public:
    TrickleSource(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
    // Delivers the smallest of the buffer's room, the step and the remaining text. With 5 bytes of
    // text and a step of 2 the reads return 2, 2, 1 and then 0, and 0 marks the end of the input.
    // A step of 0 would therefore look like an empty source.
    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min({capacity, step_, text_.size() - used_});
        std::copy_n(text_.data() + used_, count, buffer);
        used_ += count;
        return count;
    }

private:
    std::string text_;
    std::size_t step_;
    // Offset of the first byte not yet handed out. It never passes text_.size(), so the unsigned
    // subtraction in read() cannot wrap.
    std::size_t used_ = 0;
};

std::string printed(const VrmlField* value) {
    // A token can carry a value code and still hold no value, as after a string with a missing
    // open quote, so null needs a printed form of its own.
    if (!value) return "null";
    std::ostringstream out;
    value->print(out);
    return out.str();
}

// One token as text: its code, its identifier text or printed value, and the line.
std::string describe(const VrmlToken& token, int line) {
    std::string text = std::to_string(token.code);
    if (token.code == TOK_IDENTIFIER) text += " " + token.text;
    // The range test relies on the value token codes being contiguous from TOK_SFBOOL to
    // TOK_MFVEC3F. A value code placed outside that range would drop its value from the text, and
    // differences in it would go unnoticed.
    if (token.code >= TOK_SFBOOL && token.code <= TOK_MFVEC3F) text += " <" + printed(token.value.get()) + ">";
    return text + " @" + std::to_string(line) + "\n";
}

// Drives the scanner the way the parser does: after an identifier that names a field,
// announce the field's type before asking for the value.
std::string scanAll(VrmlScanner& scanner) {
    // The keys are the field names used in everyKindOfWorld(). A name absent here, such as
    // "children", announces nothing, so what follows it is read in node syntax.
    static const std::map<std::string, int> kFieldTypes = {
        {"point", VrmlField::MFVEC3F},    {"coordIndex", VrmlField::MFINT32}, {"color", VrmlField::MFCOLOR},
        {"texPoint", VrmlField::MFVEC2F}, {"key", VrmlField::MFFLOAT},        {"keyValue", VrmlField::MFROTATION},
        {"url", VrmlField::MFSTRING},     {"title", VrmlField::SFSTRING},     {"image", VrmlField::SFIMAGE},
        {"solid", VrmlField::SFBOOL},     {"diffuseColor", VrmlField::SFCOLOR}, {"scale", VrmlField::SFVEC3F},
        {"rotation", VrmlField::SFROTATION}, {"size", VrmlField::SFVEC2F},  {"radius", VrmlField::SFFLOAT},
        {"cycle", VrmlField::SFTIME},     {"count", VrmlField::SFINT32},
    };
    std::string out;
    // The bound turns a scanner that never reaches TOK_END into a failed comparison instead of a
    // test that hangs.
    for (int guard = 0; guard < 1000000; ++guard) {
        VrmlToken token = scanner.next();
        // The line is taken after next() returns, so a value that spans lines is recorded with the
        // line on which it ends.
        out += describe(token, scanner.lineNumber());
        if (token.code == TOK_END) break;
        if (token.code == TOK_IDENTIFIER) {
            const auto it = kFieldTypes.find(token.text);
            if (it != kFieldTypes.end()) {
                // Set for each known field, not just for coordIndex, so that the flag from an
                // earlier coordIndex cannot add a terminator to a later integer list.
                scanner.setCoordIndex(token.text == "coordIndex");
                scanner.expectFieldType(it->second);
            }
        }
    }
    return out;
}

// Scans a text (no header needed) after announcing one field type.
struct ValueScan {
    VrmlToken value;
    // Tokens after the value, without the closing TOK_END. An empty list therefore means that the
    // text ended right after the value, which is why the tests read it as TOK_END.
    std::vector<VrmlToken> rest;
    int line = 0;
    std::string errors;
};

// Goes without a header because scanText starts directly in node syntax. The flag and the type
// must both be set before the first next(), which uses them up for the value.
ValueScan scanValue(const std::string& text, int fieldType, bool coordIndex = false) {
    SystemCapture capture;
    VrmlScanner scanner;
    scanner.scanText(text);
    scanner.setCoordIndex(coordIndex);
    scanner.expectFieldType(fieldType);
    ValueScan result;
    result.value = scanner.next();
    // Read before the loop below, because draining the remaining tokens moves the line number on.
    result.line = scanner.lineNumber();
    for (;;) {
        VrmlToken token = scanner.next();
        if (token.code == TOK_END) break;
        result.rest.push_back(std::move(token));
    }
    // Collected after the whole text has been drained, so it also holds errors raised by tokens
    // behind the value.
    result.errors = capture.errors();
    return result;
}

// ---------------------------------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::string text;
    int firstCode;
    // Line number once the first token has been read, which shows how many line feeds were passed
    // to reach it.
    int firstLine;
};

class ScannerHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ScannerHeader, FirstTokenAndLine) {
    const HeaderCase& c = GetParam();
    VrmlScanner scanner;
    scanner.scanSource(std::make_unique<TextInputSource>(c.text));
    const VrmlToken token = scanner.next();
    EXPECT_EQ(token.code, c.firstCode);
    EXPECT_EQ(scanner.lineNumber(), c.firstLine);
}

// The header must match exactly at the very first byte. When it does, "Group" arrives as one
// identifier; when it does not, the scanner hands out single characters and the first one is 'G'.
// A rejected header line starting with # is still skipped as a comment, which is why the line is 2
// there. The byte order mark case also pins that a byte above 0x7F is returned as 0xEF (239) and
// not as a negative number.
INSTANTIATE_TEST_SUITE_P(
    Variants, ScannerHeader,
    testing::Values(
        HeaderCase{"Plain", "#VRML V2.0 utf8\nGroup { }", TOK_IDENTIFIER, 2},
        HeaderCase{"RestOfLineIgnored", "#VRML V2.0 utf8 made by hand\n\nGroup { }", TOK_IDENTIFIER, 3},
        HeaderCase{"CapitalUtf8", "#VRML V2.0 UTF8\nGroup { }", 'G', 2},
        HeaderCase{"TwoBlanks", "#VRML  V2.0 utf8\nGroup { }", 'G', 2},
        HeaderCase{"OtherVersion", "#VRML V1.0 ascii\nGroup { }", 'G', 2},
        HeaderCase{"BlankLineFirst", "\n#VRML V2.0 utf8\nGroup { }", 'G', 3},
        HeaderCase{"LeadingBlank", " #VRML V2.0 utf8\nGroup { }", 'G', 2},
        HeaderCase{"ByteOrderMark", "\xEF\xBB\xBF#VRML V2.0 utf8\nGroup { }", 0xEF, 1},
        HeaderCase{"NoLineFeed", "#VRML V2.0 utf8", TOK_END, 1},
        HeaderCase{"Empty", "", TOK_END, 1}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST(Scanner, ErrorsQuoteTheLineNumber) {
    SystemCapture capture;
    VrmlScanner scanner;
    scanner.scanSource(std::make_unique<TextInputSource>("#VRML V2.0 utf8\nGroup {\n\n  # comment\n  ]"));
    int code = 0;
    while ((code = scanner.next().code) != ']') ASSERT_NE(code, TOK_END);
    // Leaves an expectation pending so that the last check can show that reporting a parse error
    // clears it. A stale one would make the next token be read as a float.
    scanner.setExpectToken(TOK_SFFLOAT);
    scanner.reportParseError("parse error");
    EXPECT_EQ(capture.errors(), "Error near line 5: parse error\n");
    EXPECT_EQ(scanner.expectToken(), 0);
}

TEST(Scanner, KeywordsIdentifiersAndSingleCharacters) {
    VrmlScanner scanner;
    // The second line probes the edges of identifiers. Keywords match in exact case and as whole
    // words, so "DEFx" and "def" are identifiers. A minus sign may stand inside a word but not
    // begin one, so "a+b-1" is one token while "-x" is '-' followed by x. Bytes from 0x7F upwards
    // count as letters, and a vertical tab is returned as a character because it is not a
    // separator.
    scanner.scanText("DEF USE PROTO EXTERNPROTO TO IS ROUTE NULL eventIn eventOut field exposedField\n"
                     "DEFx def a+b-1 \x7F\xC3\xA9 -x {}[].'\"\x0B");
    const std::vector<int> expected = {TOK_DEF, TOK_USE, TOK_PROTO, TOK_EXTERNPROTO, TOK_TO, TOK_IS, TOK_ROUTE,
                                       TOK_NULL, TOK_EVENTIN, TOK_EVENTOUT, TOK_FIELD, TOK_EXPOSEDFIELD,
                                       TOK_IDENTIFIER, TOK_IDENTIFIER, TOK_IDENTIFIER, TOK_IDENTIFIER, '-',
                                       TOK_IDENTIFIER, '{', '}', '[', ']', '.', '\'', '"', '\x0B', TOK_END};
    std::vector<int> codes;
    std::vector<std::string> words;
    for (;;) {
        VrmlToken token = scanner.next();
        codes.push_back(token.code);
        if (token.code == TOK_IDENTIFIER) words.push_back(token.text);
        if (token.code == TOK_END) break;
    }
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(words, (std::vector<std::string>{"DEFx", "def", "a+b-1", "\x7F\xC3\xA9", "x"}));
    EXPECT_EQ(scanner.lineNumber(), 2);
}

struct IntCase {
    const char* text;
    std::int32_t value;
    int nextCode;  // first token after the value, in node syntax
};

TEST(Scanner, SFInt32Forms) {
    // A leading zero does not mean octal, and a bare "0x" is taken whole as zero. Hex digits take
    // no sign. Values beyond 32 bits stop at the nearest limit, so 0xFFFFFFFF gives 2147483647 and
    // does not wrap to -1. The lowest value is written as a subtraction because 2147483648 does
    // not fit a 32-bit int.
    const IntCase cases[] = {
        {"0x1F", 31, TOK_END},
        {"-5", -5, TOK_END},
        {"010", 10, TOK_END},
        {"+7", 7, TOK_END},
        {"0x", 0, TOK_END},
        {"0XfF", 255, TOK_END},
        {"-0x10", 0, TOK_IDENTIFIER},  // "-0" then x10
        {"1.5", 1, '.'},
        {"99999999999", 2147483647, TOK_END},
        {"-99999999999", -2147483647 - 1, TOK_END},
        {"0xFFFFFFFF", 2147483647, TOK_END},
        {"# before\n 12", 12, TOK_END},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        ValueScan scan = scanValue(c.text, VrmlField::SFINT32);
        ASSERT_EQ(scan.value.code, TOK_SFINT32);
        EXPECT_EQ(scan.value.value->asSFInt()->get(), c.value);
        EXPECT_EQ(scan.rest.empty() ? TOK_END : scan.rest[0].code, c.nextCode);
    }
}

struct FloatCase {
    const char* text;
    double value;
    int nextCode;
    // Compared only when nextCode is TOK_IDENTIFIER; the other cases leave it empty.
    const char* nextText;
};

TEST(Scanner, SFFloatForms) {
    const double largest = std::numeric_limits<float>::max();
    // An exponent belongs to the number only if it has digits. "3.E+" therefore yields 3 and
    // leaves "E+" behind as an identifier, whereas "-2.E-3" is consumed whole. The value 3.5e38
    // fits a double but not a float, so it shows that clamping uses the range of the field type.
    // Too small a number, such as 1e-400, becomes 0.
    const FloatCase cases[] = {
        {"1.e5", 1e5, TOK_END, ""},
        {"-2.E-3", -2e-3, TOK_END, ""},
        {"1.e", 1.0, TOK_IDENTIFIER, "e"},
        {"3.E+", 3.0, TOK_IDENTIFIER, "E+"},
        {"5.", 5.0, TOK_END, ""},
        {".5", 0.5, TOK_END, ""},
        {"1e5", 1e5, TOK_END, ""},
        {"-1.5e-3", -1.5e-3, TOK_END, ""},
        {"+.5E+2", 50.0, TOK_END, ""},
        {"1e", 1.0, TOK_IDENTIFIER, "e"},
        {"2e+", 2.0, TOK_IDENTIFIER, "e+"},
        {"007.25", 7.25, TOK_END, ""},
        {"1e400", largest, TOK_END, ""},
        {"-1e400", -largest, TOK_END, ""},
        {"3.5e38", largest, TOK_END, ""},
        {"1e-400", 0.0, TOK_END, ""},
        {"1.5.5", 1.5, '.', ""},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        ValueScan scan = scanValue(c.text, VrmlField::SFFLOAT);
        ASSERT_EQ(scan.value.code, TOK_SFFLOAT);
        // The expected double is narrowed to float first, since a value like -0.0015 has no exact
        // binary form and the two precisions would compare unequal.
        EXPECT_EQ(scan.value.value->asSFFloat()->get(), static_cast<float>(c.value));
        ASSERT_EQ(scan.rest.empty() ? TOK_END : scan.rest[0].code, c.nextCode);
        if (c.nextCode == TOK_IDENTIFIER) {
            EXPECT_EQ(scan.rest[0].text, c.nextText);
        }
    }
}

// Numbers beyond the field type's range become its largest finite value of their sign.
TEST(Scanner, OutOfRangeNumbersAreClampedWithAWarning) {
    ValueScan list = scanValue("[ 1 2 3,\n 4 -1e39 6 ]", VrmlField::MFVEC3F);
    ASSERT_EQ(list.value.code, TOK_MFVEC3F);
    // The list is stored flat with three floats per vector, so index 4 is 3 * 1 + 1, the second
    // component of the second vector, where -1e39 stands.
    EXPECT_EQ(list.value.value->asMFVec3f()->get()[4], -std::numeric_limits<float>::max());

    // A time is held as a double, so its limit is the largest double and not the largest float.
    ValueScan time = scanValue("1e400", VrmlField::SFTIME);
    EXPECT_EQ(time.value.value->asSFTime()->get(), std::numeric_limits<double>::max());
}

TEST(Scanner, SFTimeKeepsDoublePrecision) {
    // At this size neighbouring floats are 128 apart, so a detour through float would give
    // 1234567936. The fraction .125 is exact in binary, which makes the equality check valid.
    ValueScan scan = scanValue("1234567890.125", VrmlField::SFTIME);
    ASSERT_EQ(scan.value.code, TOK_SFTIME);
    EXPECT_EQ(scan.value.value->asSFTime()->get(), 1234567890.125);
}

TEST(Scanner, WrongValueFormsReachTheParserAsCharacters) {
    struct Case {
        const char* text;
        int fieldType;
        int code;
        int line;
    };
    // When no value of the announced type can be formed, the first offending character comes back
    // as its own token, which the parser can then reject. Inside a list the bracket and any
    // complete elements are already consumed: "[ 1 2 ]" lacks a third number and stops at '1',
    // while "[ 1.5 ]" takes the integer 1 and stops at the point.
    const Case cases[] = {
        {"1 2\n}", VrmlField::SFVEC3F, '1', 1},  // too few numbers: nothing consumed, no line counted
        {"x", VrmlField::SFFLOAT, 'x', 1},
        {"- 1", VrmlField::SFINT32, '-', 1},
        {".", VrmlField::SFFLOAT, '.', 1},
        {"true", VrmlField::SFBOOL, 't', 1},
        {"[ 1 2 ]", VrmlField::MFVEC3F, '1', 1},
        {"[ 1.5 ]", VrmlField::MFINT32, '.', 1},
        {"1\x0B 2", VrmlField::SFVEC2F, '1', 1},  // a vertical tab separates nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ValueScan scan = scanValue(c.text, c.fieldType);
        EXPECT_EQ(scan.value.code, c.code);
        EXPECT_EQ(scan.line, c.line);
    }
}

TEST(Scanner, SFBoolWords) {
    ValueScan t = scanValue("TRUE", VrmlField::SFBOOL);
    ASSERT_EQ(t.value.code, TOK_SFBOOL);
    EXPECT_TRUE(t.value.value->asSFBool()->get());
    ValueScan f = scanValue(" FALSE }", VrmlField::SFBOOL);
    ASSERT_EQ(f.value.code, TOK_SFBOOL);
    EXPECT_FALSE(f.value.value->asSFBool()->get());
    // The word is matched without looking at what follows it, so "TRUEx" gives the value and
    // leaves "x" as the next identifier.
    ValueScan x = scanValue("TRUEx", VrmlField::SFBOOL);
    ASSERT_EQ(x.value.code, TOK_SFBOOL);
    ASSERT_EQ(x.rest.size(), 1u);
    EXPECT_EQ(x.rest[0].text, "x");
}

struct ListCase {
    const char* name;
    std::string text;
    int fieldType;
    bool coordIndex;
    int code;
    // The value as print() writes it, which makes grouping visible: a list of several elements has
    // brackets, a single element stands bare and an empty list is "[]".
    std::string printedValue;
};

class ScannerList : public testing::TestWithParam<ListCase> {};

TEST_P(ScannerList, Value) {
    const ListCase& c = GetParam();
    ValueScan scan = scanValue(c.text, c.fieldType, c.coordIndex);
    ASSERT_EQ(scan.value.code, c.code);
    EXPECT_EQ(printed(scan.value.value.get()), c.printedValue);
    // These inputs are all well formed, so any message at all is a failure, even when the value
    // comes out right.
    EXPECT_EQ(scan.errors, "");
}

// With the coordIndex flag a bracketed list that does not end in -1 gets one appended, so 0 1 2 is
// stored as four entries. An empty list and a bare number stay as they are, and so does a list
// read without the flag. Commas separate like blanks: the color list has none and still splits
// into two groups of three.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScannerList,
    testing::Values(
        ListCase{"CoordIndexGetsTerminator", "[ 0 1 2 ]", VrmlField::MFINT32, true, TOK_MFINT32, "[0, 1, 2, -1 ]"},
        ListCase{"CoordIndexKeepsTerminator", "[ 0 1 2 -1 ]", VrmlField::MFINT32, true, TOK_MFINT32,
                 "[0, 1, 2, -1 ]"},
        ListCase{"CoordIndexEmpty", "[ ]", VrmlField::MFINT32, true, TOK_MFINT32, "[]"},
        ListCase{"CoordIndexBare", "5", VrmlField::MFINT32, true, TOK_MFINT32, "5"},
        ListCase{"OtherIntListNoTerminator", "[ 0 1 2 ]", VrmlField::MFINT32, false, TOK_MFINT32, "[0, 1, 2 ]"},
        ListCase{"IntsWithCommasAndHex", "[0,0x10,-3]", VrmlField::MFINT32, false, TOK_MFINT32, "[0, 16, -3 ]"},
        ListCase{"Vec3fPairs", "[ 1 2 3, 4 5 6 ]", VrmlField::MFVEC3F, false, TOK_MFVEC3F, "[1 2 3, 4 5 6 ]"},
        ListCase{"Vec3fCommentInside", "[ 1 2 # first\n 3, 4 5 6 ]", VrmlField::MFVEC3F, false, TOK_MFVEC3F,
                 "[1 2 3, 4 5 6 ]"},
        ListCase{"Vec3fBare", "1 2 3", VrmlField::MFVEC3F, false, TOK_MFVEC3F, "1 2 3"},
        ListCase{"Vec2f", "[ .5 1, 2 3 ]", VrmlField::MFVEC2F, false, TOK_MFVEC2F, "[0.5 1, 2 3 ]"},
        ListCase{"Vec3fPointBeforeExponent", "[ 1.e10 2. 3, -2.E-3 0 5.e0 ]", VrmlField::MFVEC3F, false,
                 TOK_MFVEC3F, "[1e+10 2 3, -0.002 0 5 ]"},
        ListCase{"FloatsPointBeforeExponent", "[ 1.e2 4.E-1 ]", VrmlField::MFFLOAT, false, TOK_MFFLOAT,
                 "[100, 0.4 ]"},
        ListCase{"Color", "[ 1 0 0 0 1 0 ]", VrmlField::MFCOLOR, false, TOK_MFCOLOR, "[1 0 0, 0 1 0 ]"},
        ListCase{"Rotation", "[ 0 1 0 1.5708 ]", VrmlField::MFROTATION, false, TOK_MFROTATION, "0 1 0 1.5708"},
        ListCase{"Floats", "[ 1 2.5 -3 ]", VrmlField::MFFLOAT, false, TOK_MFFLOAT, "[1, 2.5, -3 ]"},
        ListCase{"FloatsEmpty", "[# nothing\n]", VrmlField::MFFLOAT, false, TOK_MFFLOAT, "[]"},
        ListCase{"StringsBracketed", "[ \"a\" \"b c\" ]", VrmlField::MFSTRING, false, TOK_MFSTRING,
                 "[\"a\" \"b c\" ]"},
        ListCase{"StringBare", "\"one\"", VrmlField::MFSTRING, false, TOK_MFSTRING, "\"one\" "},
        ListCase{"StringsEmpty", "[]", VrmlField::MFSTRING, false, TOK_MFSTRING, "[]"}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST(Scanner, TuplesAreTakenGreedily) {
    // Without brackets a multiple-value field takes exactly one tuple. The announced type is then
    // used up, so the leftover 3 is read in node syntax, where a digit is just a character.
    ValueScan scan = scanValue("0 1 2 3 4 5", VrmlField::MFVEC3F);
    ASSERT_EQ(scan.value.code, TOK_MFVEC3F);
    EXPECT_EQ(printed(scan.value.value.get()), "0 1 2");
    ASSERT_FALSE(scan.rest.empty());
    EXPECT_EQ(scan.rest[0].code, '3');
}

TEST(Scanner, CommentsAndLineFeedsInsideValues) {
    ValueScan color = scanValue("1 0 0 # red\n}", VrmlField::SFCOLOR);
    ASSERT_EQ(color.value.code, TOK_SFCOLOR);
    EXPECT_EQ(printed(color.value.value.get()), "1 0 0");
    EXPECT_EQ(color.line, 1);  // the comment after the value is not part of it
    ASSERT_EQ(color.rest.size(), 1u);
    EXPECT_EQ(color.rest[0].code, '}');

    ValueScan split = scanValue("0\n1 # axis\n0\n\n1.5", VrmlField::SFROTATION);
    ASSERT_EQ(split.value.code, TOK_SFROTATION);
    EXPECT_EQ(printed(split.value.value.get()), "0 1 0 1.5");
    EXPECT_EQ(split.line, 5);
}

TEST(Scanner, BracketErrorsStopTheValue) {
    // A bracket error ends the scan with TOK_END and no value. scanValue goes on asking for tokens
    // afterwards, so the exact match also shows that the message is not repeated.
    ValueScan twice = scanValue("[ 1 2 [ 3 ] ]", VrmlField::MFFLOAT);
    EXPECT_EQ(twice.value.code, TOK_END);
    EXPECT_EQ(twice.value.value, nullptr);
    EXPECT_EQ(twice.errors, "Error near line 1: Double [\n");

    ValueScan unmatched = scanValue("]", VrmlField::MFSTRING);
    EXPECT_EQ(unmatched.value.code, TOK_END);
    EXPECT_EQ(unmatched.errors, "Error near line 1: Unmatched ]\n");
}

struct StringCase {
    const char* name;
    std::string text;
    int code;
    std::string value;  // the text held by the SFString
    int line;
};

class ScannerString : public testing::TestWithParam<StringCase> {};

TEST_P(ScannerString, Body) {
    const StringCase& c = GetParam();
    ValueScan scan = scanValue(c.text, VrmlField::SFSTRING);
    ASSERT_EQ(scan.value.code, c.code);
    // The other cases end in a plain character or TOK_END and carry no string to look at.
    if (c.code == TOK_SFSTRING) {
        ASSERT_NE(scan.value.value, nullptr);
        EXPECT_EQ(scan.value.value->asSFString()->str(), c.value);
    }
    EXPECT_EQ(scan.line, c.line);
}

// Only an escaped quote and an escaped backslash are reduced to one character. A backslash
// followed by n stays as two characters, and the backslash of any other escape tested here comes
// back as a token. Lines are counted by line feeds, so "\r\n" adds one line and the carriage
// return remains in the text.
INSTANTIATE_TEST_SUITE_P(
    Escapes, ScannerString,
    testing::Values(StringCase{"EscapedQuote", "\"a\\\"b\"", TOK_SFSTRING, "a\"b", 1},
                    StringCase{"EscapedBackslash", "\"a\\\\b\"", TOK_SFSTRING, "a\\b", 1},
                    StringCase{"BackslashNStaysAsIs", "\"x\\ny\"", TOK_SFSTRING, "x\\ny", 1},
                    StringCase{"OtherEscapeIsAnError", "\"x\\ty\"", '\\', "", 1},
                    StringCase{"TwoLines", "\"two\nlines\"", TOK_SFSTRING, "two\nlines", 2},
                    StringCase{"CarriageReturnKept", "\"a\r\nb\"", TOK_SFSTRING, "a\r\nb", 2},
                    StringCase{"Empty", "\"\"", TOK_SFSTRING, "", 1},
                    StringCase{"Unterminated", "\"abc", TOK_END, "", 1}),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(Scanner, MissingOpenQuote) {
    // The token keeps its string code but has a null value, so a caller must test the pointer
    // before using it. The stray word is skipped and scanning resumes at the brace, which lets the
    // parser carry on with the node.
    ValueScan sf = scanValue("abc }", VrmlField::SFSTRING);
    EXPECT_EQ(sf.value.code, TOK_SFSTRING);
    EXPECT_EQ(sf.value.value, nullptr);
    EXPECT_EQ(sf.errors, "Error near line 1: SFString missing open-quote\n");
    ASSERT_EQ(sf.rest.size(), 1u);
    EXPECT_EQ(sf.rest[0].code, '}');

    ValueScan mf = scanValue("abc]", VrmlField::MFSTRING);
    EXPECT_EQ(mf.value.code, TOK_MFSTRING);
    EXPECT_EQ(mf.value.value, nullptr);
    EXPECT_EQ(mf.errors, "Error near line 1: MFString missing open-quote\n");
    ASSERT_EQ(mf.rest.size(), 1u);
    EXPECT_EQ(mf.rest[0].code, ']');

    // In the string states a word that merely begins with IS is treated as a missing quote, unlike
    // in the other states, where it is read again as an identifier.
    ValueScan isx = scanValue("ISx", VrmlField::SFSTRING);
    EXPECT_EQ(isx.value.code, TOK_SFSTRING);
    EXPECT_EQ(isx.value.value, nullptr);
}

TEST(Scanner, ISIsReadAgainAsKeyword) {
    const int types[] = {VrmlField::SFFLOAT, VrmlField::SFSTRING, VrmlField::MFSTRING, VrmlField::MFVEC3F,
                         VrmlField::SFBOOL, VrmlField::SFIMAGE};
    for (int type : types) {
        SCOPED_TRACE(type);
        ValueScan scan = scanValue("IS target", type);
        // Meeting IS instead of a value drops the announced type and puts the word back, so it is
        // read in node syntax and the name after it arrives as an ordinary identifier.
        EXPECT_EQ(scan.value.code, TOK_IS);
        ASSERT_EQ(scan.rest.size(), 1u);
        EXPECT_EQ(scan.rest[0].text, "target");
    }
    // Outside the string states a longer word starting with IS still puts IS back.
    ValueScan isx = scanValue("ISx", VrmlField::SFFLOAT);
    EXPECT_EQ(isx.value.code, TOK_IDENTIFIER);
    EXPECT_EQ(isx.value.text, "ISx");
}

TEST(Scanner, NodeMarkersReadNothing) {
    VrmlScanner scanner;
    scanner.scanText("NULL");
    // For node fields the scanner returns a marker token without consuming text, and clears the
    // expectation. The NULL or bracket that follows is then read as a normal token, which lets the
    // parser handle the nested nodes itself.
    scanner.expectFieldType(VrmlField::SFNODE);
    EXPECT_EQ(scanner.next().code, TOK_SFNODE);
    EXPECT_EQ(scanner.expectToken(), 0);
    EXPECT_EQ(scanner.next().code, TOK_NULL);
    scanner.scanText("[ ]");
    scanner.expectFieldType(VrmlField::MFNODE);
    EXPECT_EQ(scanner.next().code, TOK_MFNODE);
    EXPECT_EQ(scanner.next().code, '[');
}

TEST(Scanner, BadExpectTokenIsReported) {
    SystemCapture capture;
    VrmlScanner scanner;
    scanner.scanText("Group");
    // The number 5 is not a code the scanner can expect. It reports this and falls back to node
    // syntax, so the word is still read and not lost.
    scanner.setExpectToken(5);
    EXPECT_EQ(scanner.next().code, TOK_IDENTIFIER);
    EXPECT_EQ(capture.errors(), "Error near line 1: ACK: Bad expectToken\n");
}

struct ImageCase {
    const char* name;
    std::string text;
    std::string printedValue;
};

class ScannerImage : public testing::TestWithParam<ImageCase> {};

TEST_P(ScannerImage, Pixels) {
    const ImageCase& c = GetParam();
    ValueScan scan = scanValue(c.text, VrmlField::SFIMAGE);
    ASSERT_EQ(scan.value.code, TOK_SFIMAGE);
    EXPECT_EQ(printed(scan.value.value.get()), c.printedValue);
    // Nothing may be left over, which shows that exactly width times height pixels were read after
    // the three header numbers.
    EXPECT_TRUE(scan.rest.empty());
}

// Each pixel keeps as many low bytes as there are components. 0x1FF is 511 with two components but
// 255 with one, and -1 has all bits set, so its low byte is 255 too. In the last case 0x01020304
// prints as the decimal 16909060.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScannerImage,
    testing::Values(ImageCase{"OneComponentHex", "2 1 1 0xFF 0x0A", "2 1 1 255 10 "},
                    ImageCase{"Empty", "0 0 0", "0 0 0 "},
                    ImageCase{"TwoComponents", "1 1 2 0x1FF", "1 1 2 511 "},
                    ImageCase{"HighBytesDropped", "1 1 1 0x1FF", "1 1 1 255 "},
                    ImageCase{"NegativeIsTwosComplement", "1 1 1 -1", "1 1 1 255 "},
                    ImageCase{"FourComponents", "1 2 4 0x01020304,\n 7", "1 2 4 16909060 7 "}),
    [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

TEST(Scanner, HostileImageHeadersStopThePass) {
    // Covers negative dimensions, a component count above four and sizes that are too large. The
    // product of the two largest ints times 4 exceeds a signed 64-bit number, so the check must
    // not overflow. The last case is 268451840 bytes, only 16384 above the accepted 256 MiB.
    const char* cases[] = {"100000 100000 4 1", "-1 5 1", "5 -1 1", "1 1 5 0",
                           "2147483647 2147483647 4", "16385 16384 1 0"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ValueScan scan = scanValue(text, VrmlField::SFIMAGE);
        EXPECT_EQ(scan.value.code, TOK_END);
        EXPECT_EQ(scan.value.value, nullptr);
        EXPECT_NE(scan.errors.find("Error near line 1: SFImage size"), std::string::npos) << scan.errors;
    }
}

TEST(Scanner, LargeImageHeaderWithoutPixelsEndsAtEndOfInput) {
    // 256 MiB is accepted as a size, but nothing is set aside before pixels arrive.
    ValueScan scan = scanValue("16384 16384 1 1 2 3", VrmlField::SFIMAGE);
    EXPECT_EQ(scan.value.code, TOK_END);
    EXPECT_EQ(scan.errors, "");
}

TEST(Scanner, EndOfInputInsideAValue) {
    struct Case {
        const char* text;
        int fieldType;
    };
    const Case cases[] = {{"[ 1 2 3", VrmlField::MFFLOAT}, {"[ 1 2 3", VrmlField::MFINT32},
                          {"[ \"a\" \"b", VrmlField::MFSTRING}, {"2 2 1 1 2", VrmlField::SFIMAGE},
                          {"1 2", VrmlField::SFVEC3F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ValueScan scan = scanValue(c.text, c.fieldType);
        // A bare vector with too few numbers is not consumed at all, so its first digit comes
        // back. Brackets, quotes and image headers have already been consumed when the input runs
        // out, so those cases yield TOK_END.
        if (c.fieldType == VrmlField::SFVEC3F) {
            EXPECT_EQ(scan.value.code, '1');
        } else {
            EXPECT_EQ(scan.value.code, TOK_END);
            EXPECT_TRUE(scan.rest.empty());
        }
    }
}

TEST(Scanner, NulByteEndsTheInputLikeEndOfText) {
    VrmlScanner scanner;
    // The length is given explicitly, 5 + 1 + 5, because building the string from the literal
    // alone would stop at the NUL byte.
    const std::string withNul("Group\0Shape", 11);
    scanner.scanSource(std::make_unique<TrickleSource>("#VRML V2.0 utf8\n" + withNul, 1000));
    EXPECT_EQ(scanner.next().code, TOK_IDENTIFIER);
    EXPECT_EQ(scanner.next().code, TOK_END);  // the NUL byte comes back as character 0
    scanner.scanText(withNul);               // a text ends at its NUL
    EXPECT_EQ(scanner.next().code, TOK_IDENTIFIER);
    EXPECT_EQ(scanner.next().code, TOK_END);
    // Asking again after the end must keep giving TOK_END and must not run on into "Shape".
    EXPECT_EQ(scanner.next().code, TOK_END);
}

TEST(Scanner, PeekDoesNotConsume) {
    VrmlScanner scanner;
    scanner.scanText("DEF A");
    // Peeking twice gives the same token, and next() then returns that token before reading
    // further text.
    EXPECT_EQ(scanner.peek().code, TOK_DEF);
    EXPECT_EQ(scanner.peek().code, TOK_DEF);
    EXPECT_EQ(scanner.next().code, TOK_DEF);
    EXPECT_EQ(scanner.peek().text, "A");
    EXPECT_EQ(scanner.next().text, "A");
    EXPECT_EQ(scanner.next().code, TOK_END);
}

// A world with every kind of value, scanned whole and through refills at every
// possible place: the token stream must not depend on where the buffer was refilled.
std::string everyKindOfWorld() {
    // Faulty input is included on purpose: "url missing" and "title ISx" lack an open quote, so
    // error messages and recovery are compared as well as values. The text ends inside a comment
    // without a line feed, which tests the end of input there.
    return "#VRML V2.0 utf8 # header\n"
           "DEF T Transform { scale 1 2.5e1 -3. rotation 0 1 0 1.5708 # turn\n"
           " children Shape { geometry IndexedFaceSet { solid FALSE\n"
           "  coord Coordinate { point [ 0 0 0, 1 0 0 # c\n 1 1 0, 0x 1e5 .5 ] }\n"
           "  coordIndex [ 0 1 2 -1 0 2 3 ] color [ 1 0 0 ] texPoint [ 0 0 1 1 ]\n"
           "  key [ 0 .25 1 ] keyValue 0 0 1 0 count 0x7F cycle 12.75 radius 1.e5\n"
           " } }\n"
           " url [ \"a\\\"b\" \"two\nlines\" ] title \"x\\ny\" diffuseColor 1 1 1\n"
           " image 2 2 3 0xFF0000 0x00FF00 -1 0 size 1 2 count IS c title IS t\n"
           " url \"one\" url missing title ISx ]\n"
           "}\n"
           "ROUTE T.a TO T.b # done";
}

TEST(Scanner, TokenStreamDoesNotDependOnRefills) {
    SystemCapture capture;
    const std::string text = everyKindOfWorld();
    VrmlScanner scanner;
    scanner.scanSource(std::make_unique<TextInputSource>(text));
    const std::string whole = scanAll(scanner);
    const std::string wholeErrors = capture.errors();
    // These two checks make sure the reference stream itself is right, since the comparisons below
    // would also pass if each run were wrong in the same way. The input list ends in 3, so the
    // last -1 is the added terminator.
    EXPECT_NE(whole.find("<[0, 1, 2, -1, 0, 2, 3, -1 ]>"), std::string::npos) << whole;
    EXPECT_NE(whole.find("<[\"a\\\"b\" \"two\nlines\" ]>"), std::string::npos) << whole;
    // A step of 1 makes each read deliver a single byte, so a token can be cut at any position.
    // The larger steps shift the cuts to other places.
    for (std::size_t step : {1, 2, 3, 5, 13, 64}) {
        SCOPED_TRACE(step);
        // Without clearing, the messages of earlier runs would pile up and the comparison with one
        // run's errors would fail.
        capture.clear();
        // The same scanner is reused, so this also requires scanSource to reset the line number
        // and any state left by the run before.
        scanner.scanSource(std::make_unique<TrickleSource>(text, step));
        EXPECT_EQ(scanAll(scanner), whole);
        EXPECT_EQ(capture.errors(), wholeErrors);
    }
}

TEST(Scanner, TokensLargerThanTheBufferGrowIt) {
    // An identifier, a comment, a string and a list each larger than one read chunk.
    const std::string longName(3 << 20, 'n');
    std::string list = "[";
    // Each round adds one complete vector of three numbers, giving 300000 vectors or 900000
    // floats.
    for (int i = 0; i < 300000; ++i) list += " 1.5 -2 3e1,";
    list += "]";
    const std::string text = "#VRML V2.0 utf8\n" + longName + " #" + std::string(3 << 20, 'c') + "\npoint " +
                             list + " title \"" + std::string(3 << 20, 's') + "\" end";
    VrmlScanner scanner;
    scanner.scanSource(std::make_unique<TrickleSource>(text, 100000));
    VrmlToken name = scanner.next();
    ASSERT_EQ(name.code, TOK_IDENTIFIER);
    EXPECT_EQ(name.text.size(), longName.size());
    EXPECT_EQ(scanner.next().text, "point");
    scanner.expectFieldType(VrmlField::MFVEC3F);
    VrmlToken points = scanner.next();
    ASSERT_EQ(points.code, TOK_MFVEC3F);
    const VrmlMFVec3f* vec = points.value->asMFVec3f();
    ASSERT_EQ(vec->size(), 300000u);
    // size() counts vectors while get() is indexed by float, so this is element 899999, the last
    // number in the list, written as 3e1.
    EXPECT_EQ(vec->get()[3 * 299999 + 2], 30.0f);
    EXPECT_EQ(scanner.next().text, "title");
    scanner.expectFieldType(VrmlField::SFSTRING);
    VrmlToken title = scanner.next();
    ASSERT_EQ(title.code, TOK_SFSTRING);
    EXPECT_EQ(title.value->asSFString()->str().size(), std::size_t(3) << 20);
    EXPECT_EQ(scanner.next().text, "end");
    EXPECT_EQ(scanner.lineNumber(), 3);
}

TEST(Scanner, RestartResetsTheState) {
    SystemCapture capture;
    VrmlScanner scanner;
    scanner.scanText("\n\n[ 1 2");
    scanner.expectFieldType(VrmlField::MFFLOAT);
    EXPECT_EQ(scanner.next().code, TOK_END);
    EXPECT_EQ(scanner.lineNumber(), 3);
    scanner.scanText("[ 4 ]");
    scanner.expectFieldType(VrmlField::MFFLOAT);
    VrmlToken token = scanner.next();
    ASSERT_EQ(token.code, TOK_MFFLOAT);
    EXPECT_EQ(printed(token.value.get()), "4");
    EXPECT_EQ(scanner.lineNumber(), 1);
    EXPECT_EQ(capture.errors(), "");
}

}  // namespace
