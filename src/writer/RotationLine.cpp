#include "writer/RotationLine.h"

#include <cmath>
#include <string_view>

#include "writer/OutputBuffer.h"

namespace vr2tarn {

namespace {

bool isNearZero(float v) { return std::fabs(static_cast<double>(v)) <= 1e-7; }

// 1 - 2*s with the subtraction and the factor in double precision, stored as a float.
float oneMinusTwice(float s) { return static_cast<float>(1.0 - 2.0 * static_cast<double>(s)); }
float twice(float s) { return static_cast<float>(2.0 * static_cast<double>(s)); }

// The single-precision arc tangent, correctly rounded: computed in double and rounded once, so
// the angles do not depend on the accuracy of the platform's float atan2.
float atan2Single(double y, double x) { return static_cast<float>(std::atan2(y, x)); }

// Below this cos(rz) the rotation is a turn of +-90 degrees about Z within rounding: X and Y
// turn about the same axis and cannot be told apart.
constexpr double kGimbalLock = 1e-5;
// Below this cos(rz), 1 - sz^2 loses too many digits to give cos(rz), and angles read
// separately from entries of size cos(rz) lose their accuracy; the angles are then taken one
// after the other, each from what the previous ones leave.
constexpr double kNearGimbalLock = 0.1;

constexpr std::string_view kRotateHead = "\tsetAttr \".r\" -type \"double3\" ";
// R = Ry * Rz * Rx is rotate order xzy.
constexpr std::string_view kRotateOrderLine = "\tsetAttr \".ro\" 3;\n";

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

    // The rotation matrix (column vectors), each entry rounded to single precision.
    RotationMatrix r;
    r.m[0][0] = oneMinusTwice(qy * qy + qz * qz);
    r.m[0][1] = twice(qx * qy - qw * qz);
    r.m[0][2] = twice(qx * qz + qw * qy);
    r.m[1][0] = twice(qx * qy + qw * qz);
    r.m[1][1] = oneMinusTwice(qx * qx + qz * qz);
    r.m[1][2] = twice(qy * qz - qw * qx);
    r.m[2][0] = twice(qx * qz - qw * qy);
    r.m[2][1] = twice(qy * qz + qw * qx);
    r.m[2][2] = oneMinusTwice(qx * qx + qy * qy);
    return eulerFromMatrix(r);
}

EulerAngles eulerFromMatrix(const RotationMatrix& rotation)
{
    const auto& r = rotation.m;
    // The first column is (cos ry cos rz, sin rz, -sin ry cos rz): cos rz from its first and
    // last entries has no cancellation, unlike sqrt(1 - sin^2 rz).
    const double cosZ = std::hypot(r[0][0], r[2][0]);
    float sz = static_cast<float>(r[1][0]);
    if (std::fabs(sz) > 1.0f) sz = sz > 0.0f ? 1.0f : -1.0f;

    EulerAngles result;
    if (cosZ < kGimbalLock) {
        // Within rounding of +-90 degrees about Z: X takes the whole turn about X and Y.
        result.rx = atan2Single(r[2][1], r[2][2]);
        result.ry = 0.0f;
        result.rz = sz > 0.0f ? 1.5707964f : -1.5707964f;
    } else if (!(cosZ < kNearGimbalLock)) {
        // Far from gimbal lock (and for values that are not numbers): the single-precision
        // form that earlier scene files were written with.
        const float c = std::sqrt(1.0f - sz * sz);
        result.rx = atan2Single(-r[1][2], r[1][1]);
        result.ry = atan2Single(-r[2][0], r[0][0]);
        result.rz = atan2Single(sz, c);
    } else {
        // Near gimbal lock: ry from the first column, then rz and rx from Ry(-ry) * R, which
        // is Rz * Rx, so that any error in ry is made up by rx instead of adding to it.
        const double ry = std::atan2(-r[2][0], r[0][0]);
        const double cy = std::cos(ry), sy = std::sin(ry);
        result.ry = static_cast<float>(ry);
        result.rz = atan2Single(r[1][0], cy * r[0][0] - sy * r[2][0]);
        result.rx = atan2Single(sy * r[0][1] + cy * r[2][1], sy * r[0][2] + cy * r[2][2]);
    }
    return result;
}

void writeEulerLines(OutputBuffer& out, const EulerAngles& angles, double angleFactor)
{
    out.text(kRotateHead);
    bool replaced = false;
    for (float a : {angles.rx, angles.ry, angles.rz}) {
        char text[kFixedTextMax];
        // Below half a unit of the last decimal a value prints as zero, never as "-0.000000".
        double value = static_cast<double>(a) * angleFactor;
        if (std::fabs(value) < 5e-7) value = 0.0;
        char* end = formatFixed(text, value);
        std::string_view formatted(text, static_cast<std::size_t>(end - text));
        if (formatted.find("IND") != std::string_view::npos || formatted.find("nan") != std::string_view::npos) {
            out.text("0 ");
            replaced = true;
        } else {
            out.put(' ', formatted, ' ');
        }
    }
    out.text(replaced ? ";\t// nan generated\n" : ";\n");
    out.text(kRotateOrderLine);
}

void writeRotationMatrixLines(OutputBuffer& out, const RotationMatrix& r, double angleFactor)
{
    writeEulerLines(out, eulerFromMatrix(r), angleFactor);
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
    writeEulerLines(out, eulerFromAxisAngle(x, y, z, angle), f);
}

}  // namespace vr2tarn
