#include "writer/RotationLine.h"

#include <cmath>
#include <string_view>

#include "writer/OutputBuffer.h"

namespace {

bool isNearZero(float v) { return std::fabs(static_cast<double>(v)) <= 1e-7; }

// 1 - 2*s with the subtraction and the factor in double precision, stored as a float.
float oneMinusTwice(float s) { return static_cast<float>(1.0 - 2.0 * static_cast<double>(s)); }
float twice(float s) { return static_cast<float>(2.0 * static_cast<double>(s)); }

// The single-precision arc tangent, correctly rounded: computed in double and rounded once, so
// the angles do not depend on the accuracy of the platform's float atan2.
float atan2Single(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

constexpr std::string_view kRotateHead = "\tsetAttr \".r\" -type \"double3\" ";

}  // namespace

EulerAngles eulerFromAxisAngle(float x, float y, float z, float angle)
{
    // Unit axis: the length in single precision, its reciprocal in double, stored as a float.
    float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
    float inverse = static_cast<float>(1.0 / static_cast<double>(length));
    x *= inverse;
    y *= inverse;
    z *= inverse;

    // Quaternion; sine and cosine of the half angle in double precision.
    float half = angle / 2.0f;
    float sinHalf = static_cast<float>(std::sin(static_cast<double>(half)));
    float qw = static_cast<float>(std::cos(static_cast<double>(half)));
    float qx = x * sinHalf;
    float qy = y * sinHalf;
    float qz = z * sinHalf;
    // Divided by the sum of squares (not its root): for a unit quaternion only rounding changes.
    float norm = qx * qx + qy * qy + qz * qz + qw * qw;
    qx /= norm;
    qy /= norm;
    qz /= norm;
    qw /= norm;

    // The rotation matrix entries that the angles need (column vectors).
    float r00 = oneMinusTwice(qy * qy + qz * qz);
    float r10 = twice(qx * qy + qw * qz);
    float r11 = oneMinusTwice(qx * qx + qz * qz);
    float r12 = twice(qy * qz - qw * qx);
    float r20 = twice(qx * qz - qw * qy);
    float r21 = twice(qy * qz + qw * qx);
    float r22 = oneMinusTwice(qx * qx + qy * qy);

    float sz = r10;
    if (std::fabs(sz) > 1.0f) sz = sz > 0.0f ? 1.0f : -1.0f;
    float c = std::sqrt(1.0f - sz * sz);

    EulerAngles result;
    if (c < 1e-5f) {
        // Within rounding of +-90 degrees about Z: X and Y cannot be told apart, X takes it all.
        result.rx = atan2Single(r21, r22);
        result.ry = 0.0f;
        result.rz = sz > 0.0f ? 1.5707964f : -1.5707964f;
    } else {
        result.rx = atan2Single(-r12, r11);
        result.ry = atan2Single(-r20, r00);
        result.rz = atan2Single(sz, c);
    }
    return result;
}

void writeRotationLine(OutputBuffer& out, float x, float y, float z, float angle, double angleFactor)
{
    const bool zeroX = isNearZero(x);
    const bool zeroY = isNearZero(y);
    const bool zeroZ = isNearZero(z);
    const double f = angleFactor;

    if (zeroX && zeroY && zeroZ) {
        out.put(kRotateHead, x * f, ' ', y * f, ' ', z * f, ";\n");
        return;
    }
    const int nonZero = (zeroX ? 0 : 1) + (zeroY ? 0 : 1) + (zeroZ ? 0 : 1);
    if (nonZero == 1) {
        // Only the sign of the one axis component matters, not its length.
        float component = !zeroX ? x : (!zeroY ? y : z);
        float signedAngle = angle * (component < 0.0f ? -1.0f : 1.0f);
        double value = static_cast<double>(signedAngle) * f;
        double rx = !zeroX ? value : 0.0;
        double ry = !zeroY ? value : 0.0;
        double rz = !zeroZ ? value : 0.0;
        out.put(kRotateHead, rx, ' ', ry, ' ', rz, ";\t//$$$$\n");
        return;
    }

    EulerAngles euler = eulerFromAxisAngle(x, y, z, angle);
    out.text(kRotateHead);
    bool replaced = false;
    for (float a : {euler.rx, euler.ry, euler.rz}) {
        char text[kFixedTextMax];
        char* end = formatFixed(text, static_cast<double>(a) * f);
        std::string_view formatted(text, static_cast<std::size_t>(end - text));
        if (formatted.find("IND") != std::string_view::npos || formatted.find("nan") != std::string_view::npos) {
            out.text("0 ");
            replaced = true;
        } else {
            out.put(' ', formatted, ' ');
        }
    }
    out.text(replaced ? ";\t// nan generated\n" : ";\n");
}
