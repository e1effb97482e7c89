/*
 * Checks the text written for a rotation and the angles behind it. A table pins whole lines for
 * the single-axis, zero-axis, general and not-a-number forms. The other tests turn the angles back
 * into a matrix with the small double-precision helpers here and compare it with the matrix of the
 * original rotation, since different angle triples can describe the same turn. The matrix entry
 * points are held to the same results as the axis-angle ones.
 */
#include "writer/RotationLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "writer/ConvertOptions.h"
#include "writer/OutputBuffer.h"

using namespace vr2tarn;

namespace {

std::string rotationLine(float x, float y, float z, float angle, double factor)
{
    std::string text;
    {
        OutputBuffer out(text);
        writeRotationLine(out, x, y, z, angle, factor);
    }
    return text;
}

// One input rotation with the exact bytes it must produce, including tabs, the trailing marker and
// any second line.
struct RotationCase {
    const char* label;
    float x, y, z, angle;
    double factor;
    const char* expected;  // the whole line
};

// The two factors differ in the last written decimal: a turn of 1 comes out as 57.295780 with the
// first and as 57.295781 with the second.
constexpr double kDefault = ConvertOptions::kDefaultAngleFactor;
constexpr double kDegree = ConvertOptions::kDegreeAngleFactor;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RotationLineTest, WritesEachCaseExactly)
{
    // A single-axis turn keeps the angle on that axis, with the sign of the axis component moved
    // onto the angle, and ends in the marker comment. A zero axis has no marker, and a general
    // axis adds the ".ro" line. For the near-zero axis, 1e-8 * 2 * 57.29578 is about 0.0000011,
    // hence 0.000001.
    const RotationCase cases[] = {
        {"about x, default factor", 1, 0, 0, 1.5708f, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 90.000208 0.000000 0.000000;\t//$$$$\n"},
        {"about -y", 0, -1, 0, 0.5f, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0.000000 -28.647890 0.000000;\t//$$$$\n"},
        {"axis length ignored", 0, 2, 0, 1, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0.000000 57.295780 0.000000;\t//$$$$\n"},
        {"default rotation", 0, 0, 1, 0, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\t//$$$$\n"},
        {"about -z, degree factor", 0, 0, -3, 1, kDegree,
         "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 -57.295781;\t//$$$$\n"},
        {"radian: the angle itself", 1, 0, 0, 1.5708f, 1.0,
         "\tsetAttr \".r\" -type \"double3\" 1.570800 0.000000 0.000000;\t//$$$$\n"},
        {"zero axis", 0, 0, 0, 2, kDefault, "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\n"},
        {"near-zero axis keeps its scaled components", 1e-8f, -1e-8f, 0, 2, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0.000001 -0.000001 0.000000;\n"},
        {"one near-zero component counts as zero", 5e-8f, 1, 0, 1, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0.000000 57.295780 0.000000;\t//$$$$\n"},
        // 120 degrees about (1 1 1) maps x to y: R10 is 1, so Z takes +90 and X the rest.
        {"+90 about Z within rounding", 1, 1, 1, 2.0943951f, kDefault,
         "\tsetAttr \".r\" -type \"double3\"  90.000003  0.000000  90.000003 ;\n\tsetAttr \".ro\" 3;\n"},
        {"general: rotate order follows", 1, 1, 0, 1, kDefault,
         "\tsetAttr \".r\" -type \"double3\"  37.689261  37.689261  13.288173 ;\n\tsetAttr \".ro\" 3;\n"},
        {"not a number", 1, 1, 0, kNaN, kDefault,
         "\tsetAttr \".r\" -type \"double3\" 0 0 0 ;\t// nan generated\n\tsetAttr \".ro\" 3;\n"},
    };
    for (const RotationCase& c : cases) {
        EXPECT_EQ(rotationLine(c.x, c.y, c.z, c.angle, c.factor), c.expected) << c.label;
    }
}

// Rotation matrix of an axis-angle rotation, in double precision.
struct Matrix {
    double m[3][3];
};

// Column 0 of the result is the image of the x axis, so m[1][0] is 1 when x lands on y. The axis
// is normalised here and must not be zero, or the divisions give NaN.
Matrix axisAngle(double x, double y, double z, double a)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

// The product applies b first and then a. The result must start zeroed because the loop adds into
// it.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

TEST(RotationLineTest, GeneralAnglesRebuildTheRotationAsYTimesZTimesX)
{
    // The list mixes negative angles, an angle beyond half a turn, a half turn, and turns that
    // bring the Z angle to or near 90 degrees, where X and Y turn about the same line.
    const float rotations[][4] = {
        {1, 1, 0, 1},     {1, 2, 3, 0.7f},   {-1, 0.5f, 2, 2.5f}, {0, 1, 1, 3.1415926f},
        {3, -1, 0.2f, -1}, {1, 0, 1, 1.5707964f}, {0.3f, 0.3f, 0.9f, 6},
        // Within rounding of, or close to, +-90 degrees about Z.
        {1, 1, 1, 2.0943951f}, {1, 1, 1, -2.0943951f}, {-1, -1, -1, 2.0943951f}, {2, 2, 2, 2.094395f},
        {1, 1, 1, 2.1f},  {0.001f, 0, 1, 1.5707964f}, {1, -1, 1, 2.0943951f}, {0.2f, 0.01f, 1, -1.5707f},
    };
    for (const auto& r : rotations) {
        const EulerAngles e = eulerFromAxisAngle(r[0], r[1], r[2], r[3]);
        const Matrix expected = axisAngle(r[0], r[1], r[2], r[3]);
        // The angles are in radians here, because the conversion factor is applied when the line
        // is written. X acts first, then Z, then Y.
        const Matrix rebuilt = multiply(axisAngle(0, 1, 0, e.ry), multiply(axisAngle(0, 0, 1, e.rz), axisAngle(1, 0, 0, e.rx)));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(rebuilt.m[i][j], expected.m[i][j], 1e-5) << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3];
    }
}

TEST(RotationLineTest, GeneralLineHasTwoBlanksBeforeEachNumber)
{
    // 1 1 0 1: R = Ry * Rz * Rx gives rx = ry = atan2(.., ..) and a small rz; the values are
    // checked against the double-precision angles of the same rotation.
    const Matrix r = axisAngle(1, 1, 0, 1);
    // In Ry * Rz * Rx, row 1 is (sin z, cos z cos x, -cos z sin x) and column 0 holds cos y cos z
    // and -sin y cos z, which gives these three formulas. Here m[1][0] is about 0.2298, so rz is
    // about 13.288 degrees.
    const double rx = std::atan2(-r.m[1][2], r.m[1][1]) * kDefault;
    const double ry = std::atan2(-r.m[2][0], r.m[0][0]) * kDefault;
    const double rz = std::asin(r.m[1][0]) * kDefault;
    const std::string line = rotationLine(1, 1, 0, 1, kDefault);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "\tsetAttr \".r\" -type \"double3\"  %lf  %lf  %lf ;\n", &x, &y, &z), 3) << line;
    EXPECT_NEAR(x, rx, 2e-5);
    EXPECT_NEAR(y, ry, 2e-5);
    EXPECT_NEAR(z, rz, 2e-5);
    EXPECT_EQ(line.substr(line.find(';')), ";\n\tsetAttr \".ro\" 3;\n");
}

// The comparisons become 1 for the chosen axis and 0 for the others. An axis outside 0 to 2 would
// give a zero vector, which axisAngle cannot normalise.
Matrix about(int axis, double angle)
{
    return axisAngle(axis == 0, axis == 1, axis == 2, angle);
}

TEST(RotationLineTest, MatrixAnglesRebuildTheRotationAtAnyDistanceFromNinetyDegreesAboutZ)
{
    // Ry(b) * Rz(+-(90 degrees - d)) * Rx(a) for gaps d from none to far: the whole matrix
    // must come back, whichever way the turn about X and Y is shared out. Within 1e-5 of 90
    // degrees Z is written as exactly 90 degrees, which is off by at most the gap.
    const double gaps[] = {0, 1e-9, 1e-7, 3e-6, 1e-5, 2e-5, 1e-4, 1e-3, 1e-2, 0.099, 0.1, 0.3};
    for (double gap : gaps) {
        for (double sign : {1.0, -1.0}) {
            const Matrix expected =
                multiply(about(1, 0.7), multiply(about(2, sign * (1.5707963267948966 - gap)), about(0, -1.1)));
            RotationMatrix r;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) r.m[i][j] = expected.m[i][j];
            const EulerAngles e = eulerFromMatrix(r);
            const Matrix rebuilt = multiply(about(1, e.ry), multiply(about(2, e.rz), about(0, e.rx)));
            // The allowed error is 2e-6 for the smallest gaps and follows the gap from 3e-6
            // upwards, where 1.01 * gap is 3.03e-6.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(rebuilt.m[i][j], expected.m[i][j], std::max(2e-6, 1.01 * gap)) << "gap " << gap << " sign " << sign;
        }
    }
}

TEST(RotationLineTest, MatrixLinesAgreeWithTheAxisAngleLine)
{
    // The same rotation handed over as a matrix is written like the axis-angle form.
    const Matrix m = axisAngle(1, 2, 3, 0.7);
    RotationMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[i][j];
    std::string text;
    {
        OutputBuffer out(text);
        writeRotationMatrixLines(out, r, kDefault);
    }
    double a[3], b[3];
    const char* format = "\tsetAttr \".r\" -type \"double3\"  %lf  %lf  %lf ;\n";
    ASSERT_EQ(std::sscanf(text.c_str(), format, &a[0], &a[1], &a[2]), 3) << text;
    ASSERT_EQ(std::sscanf(rotationLine(1, 2, 3, 0.7f, kDefault).c_str(), format, &b[0], &b[1], &b[2]), 3);
    // The numbers are compared with a tolerance rather than as text, since one path starts from
    // the double 0.7 and the other from the float 0.7f.
    for (int k = 0; k < 3; ++k) { EXPECT_NEAR(a[k], b[k], 1e-4); }
    EXPECT_EQ(text.substr(text.find(';')), ";\n\tsetAttr \".ro\" 3;\n");
}

}  // namespace
