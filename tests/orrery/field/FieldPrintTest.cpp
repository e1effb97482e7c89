// Text forms of the field values and of the numbers inside them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"

using namespace orrery;

namespace {

// Goes through the virtual print() with a fresh stream, so no formatting is left over from another
// case.
std::string printed(const VrmlField& field)
{
    std::ostringstream out;
    field.print(out);
    return out.str();
}

// Numbers must come out exactly as a default-formatted stream writes them.
TEST(FieldNumberTest, MatchesADefaultFormattedStream)
{
    // Several values sit where six significant digits change the form: 123456 stays whole, while
    // 999999.5 rounds up to 1e+06; 0.0001 stays a plain fraction, while 0.00001234 becomes
    // 1.234e-05. The rest cover signed zero, the ends of the range and values that are not finite.
    const double doubles[] = {
        1, 0.5, 1234567, 1e-5, -0.0, 0.0, 1e20, -1e20, 0.1, 123456, 999999.5, 9999995, 0.0001,
        0.00001234, 100000, 1000000, -3.14159265358979, 2.5e-300, DBL_MAX, DBL_MIN, 4.9e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (double value : doubles) {
        std::ostringstream expected, actual;
        // The reference text is made at run time by the library's own stream, so the spelling of
        // infinity and NaN, sign included, is whatever the platform writes.
        expected << value;
        writeNumber(actual, value);
        EXPECT_EQ(actual.str(), expected.str()) << "double " << value;
    }

    // Floats have limits of their own: 16777217 is not representable and is already rounded to
    // 16777216 before printing, and 1e-40f is below the smallest normal float.
    const float floats[] = {1.0f, 0.5f, 1234567.0f, 1e-5f, -0.0f, 0.1f, 0.2f, 1.5708f, 3.14159f,
                            1e20f, 16777217.0f, FLT_MAX, FLT_MIN, 1e-40f, 0.333333343f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float value : floats) {
        std::ostringstream expected, actual;
        expected << value;
        writeNumber(actual, value);
        EXPECT_EQ(actual.str(), expected.str()) << "float " << value;
    }

    // INT32_MIN is the hard one: its magnitude does not fit in int32_t, so negating it before
    // writing the digits would overflow.
    for (int32_t value : {0, 7, -42, INT32_MAX, INT32_MIN}) {
        std::ostringstream expected, actual;
        expected << value;
        writeNumber(actual, value);
        EXPECT_EQ(actual.str(), expected.str());
    }
}

TEST(FieldNumberTest, IgnoresTheStreamsOwnFormatting)
{
    std::ostringstream out;
    out.precision(2);
    // With these settings a plain << would give "+1234.50". Field text must not depend on what the
    // caller did to the stream earlier.
    out.setf(std::ios::fixed | std::ios::showpos);
    VrmlSFFloat(1234.5f).print(out);
    EXPECT_EQ(out.str(), "1234.5");
}

// The case holds a factory instead of a field, so each test makes its own object and must delete
// it.
struct PrintCase {
    const char* name;
    std::function<VrmlField*()> make;
    std::string expected;
};

// Lets a case write its pixel bytes as a braced list where the image constructor takes a vector.
std::vector<unsigned char> bytes(std::initializer_list<unsigned char> b) { return b; }
// The values lie flat, four floats to a rotation, and the count passed with them is in rotations:
// 2 stands for all eight floats. In the same way, the six floats below make two 3D vectors.
const float kTwoRotations[] = {0, 1, 0, 1.5708f, 1, 0, 0, 3.14159f};
const float kTwoVectors[] = {1, 2, 3, 4, 5, 6};
const int32_t kThreeInts[] = {1, 2, 3};
const char* const kTwoTexts[] = {"a", "b c"};
// A null entry in a list of strings must be accepted and print as an empty quoted string, just
// like a default SFString.
const char* const kNullText[] = {nullptr};

// An image prints width, height and component count, then one number per pixel with the first
// component in the highest byte: 1, 2 gives 1 * 256 + 2 = 258, and four times 255 gives
// 4294967295, which needs an unsigned 32-bit value. A list is "[]" when empty, a bare value when
// it has one entry, and otherwise bracketed with commas and a space before the bracket. Strings
// differ: they have no commas, and a space follows even a single one.
const PrintCase kPrintCases[] = {
    {"SFBoolTrue", [] { return new VrmlSFBool(true); }, "TRUE"},
    {"SFBoolFalse", [] { return new VrmlSFBool(false); }, "FALSE"},
    {"SFFloatWhole", [] { return new VrmlSFFloat(1.0f); }, "1"},
    {"SFFloatHalf", [] { return new VrmlSFFloat(0.5f); }, "0.5"},
    {"SFFloatLarge", [] { return new VrmlSFFloat(1234567.0f); }, "1.23457e+06"},
    {"SFFloatTiny", [] { return new VrmlSFFloat(1e-5f); }, "1e-05"},
    {"SFFloatNegativeZero", [] { return new VrmlSFFloat(-0.0f); }, "-0"},
    {"SFTime", [] { return new VrmlSFTime(1e20); }, "1e+20"},
    {"SFTimeFraction", [] { return new VrmlSFTime(12.25); }, "12.25"},
    {"SFInt", [] { return new VrmlSFInt(-42); }, "-42"},
    {"SFIntSmallest", [] { return new VrmlSFInt(INT32_MIN); }, "-2147483648"},
    {"SFColor", [] { return new VrmlSFColor(1, 0.5f, 0); }, "1 0.5 0"},
    {"SFVec2f", [] { return new VrmlSFVec2f(1, -2); }, "1 -2"},
    {"SFVec3f", [] { return new VrmlSFVec3f(1, -2, 3.5f); }, "1 -2 3.5"},
    {"SFRotation", [] { return new VrmlSFRotation(0, 1, 0, 1.5708f); }, "0 1 0 1.5708"},
    {"SFString", [] { return new VrmlSFString("a b"); }, "\"a b\""},
    {"SFStringEmpty", [] { return new VrmlSFString(""); }, "\"\""},
    {"SFStringNull", [] { return new VrmlSFString(); }, "\"\""},
    {"SFStringQuoteAndBackslash", [] { return new VrmlSFString("say \"hi\" C:\\x"); },
     "\"say \\\"hi\\\" C:\\\\x\""},
    {"SFStringOtherBytesUnchanged", [] { return new VrmlSFString("tab\tline\n\xc3\xa9'"); },
     "\"tab\tline\n\xc3\xa9'\""},
    {"SFImageOneComponent", [] { return new VrmlSFImage(2, 1, 1, bytes({10, 200})); }, "2 1 1 10 200 "},
    {"SFImageTwoComponents", [] { return new VrmlSFImage(1, 1, 2, bytes({1, 2})); }, "1 1 2 258 "},
    {"SFImageFourComponents", [] { return new VrmlSFImage(1, 1, 4, bytes({255, 255, 255, 255})); },
     "1 1 4 4294967295 "},
    {"SFImageThreeComponents", [] { return new VrmlSFImage(2, 1, 3, bytes({0, 0, 255, 1, 0, 0})); },
     "2 1 3 255 65536 "},
    {"SFImageEmpty", [] { return new VrmlSFImage(0, 0, 0); }, "0 0 0 "},
    {"SFImageFewerBytesThanDeclared", [] { return new VrmlSFImage(2, 2, 1, bytes({7})); }, "2 2 1 7 "},
    {"SFNodeNull", [] { return new VrmlSFNode(); }, "NULL\n"},
    {"MFFloatEmpty", [] { return new VrmlMFFloat(); }, "[]"},
    {"MFFloatOne", [] { return new VrmlMFFloat(1.5f); }, "1.5"},
    {"MFFloatTwo", [] { return new VrmlMFFloat(std::vector<float>{1, 2}); }, "[1, 2 ]"},
    {"MFIntThree", [] { return new VrmlMFInt(3, kThreeInts); }, "[1, 2, 3 ]"},
    {"MFIntOne", [] { return new VrmlMFInt(-7); }, "-7"},
    {"MFVec2fTwo", [] { return new VrmlMFVec2f(std::vector<float>{0, 0, 1, 0.25f}); }, "[0 0, 1 0.25 ]"},
    {"MFVec3fOne", [] { return new VrmlMFVec3f(1, 2, 3); }, "1 2 3"},
    {"MFVec3fTwo", [] { return new VrmlMFVec3f(2, kTwoVectors); }, "[1 2 3, 4 5 6 ]"},
    {"MFVec3fEmpty", [] { return new VrmlMFVec3f(0, nullptr); }, "[]"},
    {"MFColorOne", [] { return new VrmlMFColor(1, 0, 0); }, "1 0 0"},
    {"MFRotationTwo", [] { return new VrmlMFRotation(2, kTwoRotations); }, "[0 1 0 1.5708, 1 0 0 3.14159 ]"},
    {"MFRotationLarge", [] { return new VrmlMFRotation(0, 1, 0, 1234567.0f); }, "0 1 0 1.23457e+06"},
    {"MFStringEmpty", [] { return new VrmlMFString(); }, "[]"},
    {"MFStringOne", [] { return new VrmlMFString("a"); }, "\"a\" "},
    {"MFStringTwo", [] { return new VrmlMFString(2, kTwoTexts); }, "[\"a\" \"b c\" ]"},
    {"MFStringNullEntry", [] { return new VrmlMFString(1, kNullText); }, "\"\" "},
    {"MFStringEscapes", [] { return new VrmlMFString(std::vector<std::string>{"\"", "\\", ""}); },
     "[\"\\\"\" \"\\\\\" \"\" ]"},
    {"MFNodeEmpty", [] { return new VrmlMFNode(); }, "[]"},
};

class FieldPrintTest : public testing::TestWithParam<PrintCase> {};

TEST_P(FieldPrintTest, WritesTheExactText)
{
    // make() returns a new object that nobody else owns; the unique_ptr deletes it even when an
    // expectation fails.
    std::unique_ptr<VrmlField> field(GetParam().make());
    EXPECT_EQ(printed(*field), GetParam().expected);
    // The stream operator and a clone write the same text.
    std::unique_ptr<VrmlField> copy(field->clone());
    std::ostringstream viaOperator;
    // Writing the copy through the operator checks both at once, so a failure here alone can come
    // from clone() or from operator<<.
    viaOperator << *copy;
    EXPECT_EQ(viaOperator.str(), GetParam().expected);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Field, FieldPrintTest, testing::ValuesIn(kPrintCases),
                         [](const testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

}  // namespace
