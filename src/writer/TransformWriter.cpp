// Transform conversion: a VRML Transform becomes a transform node with translate, rotate and
// scale attributes; a center becomes the rotate and scale pivots, and a scaleOrientation that
// changes anything is folded into the rotation, the scale and a shear.
#include <cmath>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "writer/OutputBuffer.h"
#include "writer/RotationLine.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

using Matrix3 = double[3][3];

bool isNearZero(double v) { return std::fabs(v) <= 1e-7; }

// The rotation of `angle` radians about an axis, in double precision (identity for a zero axis).
RotationMatrix matrixFromAxisAngle(const VrmlSFRotation& rotation)
{
    double x = rotation.x(), y = rotation.y(), z = rotation.z();
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0)) return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    x /= length;
    y /= length;
    z /= length;
    const double a = rotation.angle();
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

// SR * diag(s) * SR^-1: the scale along the axes of the scale orientation.
void orientedScale(const RotationMatrix& sr, const double s[3], Matrix3 result)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += sr.m[i][k] * s[k] * sr.m[j][k];
            result[i][j] = sum;
        }
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Makes v a unit vector orthogonal to the unit vectors `previous[0..count)`. When v has
// (almost) nothing left, a coordinate axis is used instead, so a collapsed column still gets a
// direction. Returns the length v had before normalising (0 for a replaced vector).
double orthonormalise(double v[3], double (*previous)[3], int count, double scale)
{
    auto removePrevious = [&](double w[3]) {
        for (int p = 0; p < count; ++p) {
            const double d = dot(w, previous[p]);
            for (int k = 0; k < 3; ++k) w[k] -= d * previous[p][k];
        }
    };
    removePrevious(v);
    double length = std::sqrt(dot(v, v));
    if (length > 1e-12 * scale) {
        for (int k = 0; k < 3; ++k) v[k] /= length;
        return length;
    }
    for (int axis = 0; axis < 3; ++axis) {
        double w[3] = {0, 0, 0};
        w[axis] = 1.0;
        removePrevious(w);
        const double l = std::sqrt(dot(w, w));
        if (l > 0.5) {
            for (int k = 0; k < 3; ++k) v[k] = w[k] / l;
            return 0.0;
        }
    }
    return 0.0;
}

// The linear part L = Q * SH * S split into a rotation Q, a scale S and a shear SH (xy, xz, yz),
// exactly when L is invertible. A negative determinant goes into the last scale; a collapsed
// direction gets a zero scale and no shear (it is never divided by).
struct LinearSplit {
    RotationMatrix rotation;
    double scale[3];
    double shear[3];
};

LinearSplit splitLinearPart(const Matrix3 l)
{
    double column[3][3];  // column[j] is column j of L
    double size = 0.0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            column[j][i] = l[i][j];
            size = std::fmax(size, std::fabs(l[i][j]));
        }
    // Gram-Schmidt: L = Q * U with U upper triangular; q2 = q0 x q1 keeps Q a rotation.
    double q[3][3];
    double u[3][3] = {};
    for (int k = 0; k < 3; ++k) q[0][k] = column[0][k];
    u[0][0] = orthonormalise(q[0], q, 0, size);
    u[0][1] = dot(q[0], column[1]);
    for (int k = 0; k < 3; ++k) q[1][k] = column[1][k];
    u[1][1] = orthonormalise(q[1], q, 1, size);
    q[2][0] = q[0][1] * q[1][2] - q[0][2] * q[1][1];
    q[2][1] = q[0][2] * q[1][0] - q[0][0] * q[1][2];
    q[2][2] = q[0][0] * q[1][1] - q[0][1] * q[1][0];
    u[0][2] = dot(q[0], column[2]);
    u[1][2] = dot(q[1], column[2]);
    u[2][2] = dot(q[2], column[2]);

    LinearSplit split;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) split.rotation.m[i][j] = q[j][i];
    for (int i = 0; i < 3; ++i) split.scale[i] = u[i][i];
    // U = SH * S: each shear entry is U's entry divided by the scale of its column.
    // Rounding noise of the split is dropped so that it does not print as "-0.000000".
    auto shearOf = [&](double entry, double columnScale) {
        if (std::fabs(columnScale) <= 1e-12 * size || std::fabs(entry) <= 1e-12 * size) return 0.0;
        return entry / columnScale;
    };
    split.shear[0] = shearOf(u[0][1], u[1][1]);
    split.shear[1] = shearOf(u[0][2], u[2][2]);
    split.shear[2] = shearOf(u[1][2], u[2][2]);
    return split;
}

// Whether SR * S * SR^-1 differs from S, i.e. the scale orientation changes anything.
bool scaleOrientationMatters(const RotationMatrix& sr, const double s[3], Matrix3 oriented)
{
    orientedScale(sr, s, oriented);
    const double size = std::fmax(std::fabs(s[0]), std::fmax(std::fabs(s[1]), std::fabs(s[2])));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double expected = i == j ? s[i] : 0.0;
            if (std::fabs(oriented[i][j] - expected) > 1e-7 * size) return true;
        }
    return false;
}

void writeDouble3(OutputBuffer& out, const char* attribute, double x, double y, double z)
{
    out.put("\tsetAttr \"", attribute, "\" -type \"double3\" ", x, ' ', y, ' ', z, ";\n");
}

}  // namespace

void SceneWriter::convertTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath)
{
    logNode(node, "Transform");
    if (verbose()) diag("\n");
    VrmlNodeTransform* transform = node != nullptr ? node->asTransform() : nullptr;
    if (transform == nullptr) return;

    out_.text("createNode transform");
    if (!writtenName.empty()) out_.put(" -n \"", writtenName, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");

    // Under --instances an attribute left at its default is not written: a placement of a
    // part is then little more than its translation. A transform with animation keeps every
    // line, as without the option.
    const bool terse = options_.writeInstances && !isAnimated(transform);
    const VrmlSFVec3f& translation = transform->getTranslation();
    if (!terse || translation.x() != 0.0f || translation.y() != 0.0f || translation.z() != 0.0f)
        out_.put("\tsetAttr \".t\" -type \"double3\" ", translation.x(), ' ', translation.y(), ' ', translation.z(),
                 ";\n");
    const VrmlSFRotation& rotation = transform->getRotation();
    const VrmlSFVec3f& scale = transform->getScale();
    const double s[3] = {scale.x(), scale.y(), scale.z()};

    Matrix3 oriented;
    RotationMatrix scaleFrame{};
    const bool uniform = s[0] == s[1] && s[1] == s[2];
    const bool folded =
        !uniform && scaleOrientationMatters(matrixFromAxisAngle(transform->getScaleOrientation()), s, oriented);
    if (!folded) {
        if (isRotationAnimated(*transform)) {
            // The general form, whatever the axis: its rotate order is the one the curves need.
            writeRotationMatrixLines(out_, matrixFromAxisAngle(rotation), options_.angleFactor);
        } else if (!terse || rotation.angle() != 0.0f) {
            writeRotationLine(out_, rotation.x(), rotation.y(), rotation.z(), rotation.angle(), options_.angleFactor);
        }
        if (!terse || s[0] != 1.0 || s[1] != 1.0 || s[2] != 1.0)
            out_.put("\tsetAttr \".s\" -type \"double3\" ", scale.x(), ' ', scale.y(), ' ', scale.z(), ";\n");
    } else {
        // R * SR * S * SR^-1 = Q * SH * S: written as rotation, scale and shear.
        const RotationMatrix r = matrixFromAxisAngle(rotation);
        Matrix3 linear;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                linear[i][j] = r.m[i][0] * oriented[0][j] + r.m[i][1] * oriented[1][j] + r.m[i][2] * oriented[2][j];
        const LinearSplit split = splitLinearPart(linear);
        writeRotationMatrixLines(out_, split.rotation, options_.angleFactor);
        // Animated, R(t) * SR * S * SR^-1 = (R(t) * Q0) * U0 with Q0 * U0 the split of the
        // oriented scale alone: the rotation curves carry R(t) * Q0, scale and shear stay.
        if (isRotationAnimated(*transform)) scaleFrame = splitLinearPart(oriented).rotation;
        writeDouble3(out_, ".s", split.scale[0], split.scale[1], split.scale[2]);
        writeDouble3(out_, ".sh", split.shear[0], split.shear[1], split.shear[2]);
    }

    // The center is the point the rotation and the scale turn about.
    const VrmlSFVec3f& center = transform->getCenter();
    if (!isNearZero(center.x()) || !isNearZero(center.y()) || !isNearZero(center.z())) {
        writeDouble3(out_, ".rp", center.x(), center.y(), center.z());
        writeDouble3(out_, ".sp", center.x(), center.y(), center.z());
    }
    // The transform's full path is only needed for animation curves: deep hierarchies would
    // otherwise copy a path as long as the hierarchy for every level.
    if (isAnimated(transform))
        writeTransformAnimation(*transform, writtenName,
                                parentPath.empty() ? "|" + writtenName : parentPath + "|" + writtenName,
                                folded ? &scaleFrame : nullptr);
}

}  // namespace vr2tarn
