// The rotate attribute of a transform: a VRML axis-angle rotation turned into the three
// Euler angles of the Tarn format, rotation about X applied first, then Z, then Y.
#pragma once

class OutputBuffer;

struct EulerAngles {
    float rx;
    float ry;
    float rz;
};

// Euler angles (radians) with R = Ry(ry) * Rz(rz) * Rx(rx) for the rotation of `angle`
// radians about the axis (x, y, z). Computed in single precision the way the scene files
// have always been written, so that old and new files agree digit for digit.
EulerAngles eulerFromAxisAngle(float x, float y, float z, float angle);

// Writes the complete "\tsetAttr \".r\" ..." line for the rotation, every angle multiplied
// by angleFactor. A rotation about one coordinate axis is written directly (with a marker
// comment); a rotation about any other axis goes through eulerFromAxisAngle.
void writeRotationLine(OutputBuffer& out, float x, float y, float z, float angle, double angleFactor);
