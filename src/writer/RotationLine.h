// The rotate attribute of a transform: a rotation turned into the three Euler angles of the
// Tarn format, rotation about X applied first, then Z, then Y (rotate order xzy). Every
// orientation the writer puts in a scene file goes through this one conversion.
#pragma once

namespace vr2tarn {

class OutputBuffer;

struct EulerAngles {
    float rx;
    float ry;
    float rz;
};

// A rotation matrix for column vectors: m[row][column].
struct RotationMatrix {
    double m[3][3];
};

// Euler angles (radians) with R = Ry(ry) * Rz(rz) * Rx(rx) for the rotation of `angle`
// radians about the axis (x, y, z). The matrix is built in single precision the way the scene
// files have always been written, so that old and new files agree digit for digit.
EulerAngles eulerFromAxisAngle(float x, float y, float z, float angle);

// Euler angles (radians) with R = Ry(ry) * Rz(rz) * Rx(rx) for a rotation matrix (orthonormal,
// determinant +1).
EulerAngles eulerFromMatrix(const RotationMatrix& r);

// Writes the complete "\tsetAttr \".r\" ..." line for the rotation, every angle multiplied
// by angleFactor. A rotation about one coordinate axis is written directly (with a marker
// comment); a rotation about any other axis goes through eulerFromAxisAngle and is followed
// by the rotate-order line that makes its angles mean what they say.
void writeRotationLine(OutputBuffer& out, float x, float y, float z, float angle, double angleFactor);

// The rotation line and rotate-order line for a rotation matrix (same conversion and order as
// the general case of writeRotationLine).
void writeRotationMatrixLines(OutputBuffer& out, const RotationMatrix& r, double angleFactor);

// The rotation line and rotate-order line for angles from eulerFromAxisAngle or eulerFromMatrix.
void writeEulerLines(OutputBuffer& out, const EulerAngles& angles, double angleFactor);

}  // namespace vr2tarn
