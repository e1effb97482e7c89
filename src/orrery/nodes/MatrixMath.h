// The few 4 x 4 matrix operations the transform nodes need (row-major doubles).
#pragma once

namespace orrery {

namespace matrix_math {

void setIdentity(double m[4][4]);
// m = m * b
void multiplyRight(double m[4][4], const double b[4][4]);
// Rotation about an axis (normalised first; a zero axis is left as it is) by an
// angle in radians.
void axisAngleMatrix(double m[4][4], float x, float y, float z, float angle);
// The inverted scale diag(1/sx, 1/sy, 1/sz, 1); a component whose size is at most
// 1e-7 is used unchanged rather than inverted.
void inverseScaleMatrix(double m[4][4], const float scale[3]);
// The same rule for one component, for handing inverted scales to a viewer.
float invertScale(float s);

} // namespace matrix_math

}  // namespace orrery
