/*
 * Builds and combines 4 x 4 matrices in storage owned by the caller. The rotation and inverse
 * scale builders start from setIdentity and fill in only the upper 3 x 3 part, so their results
 * carry no translation.
 */
#include "orrery/nodes/MatrixMath.h"

#include <cmath>

namespace orrery {

namespace matrix_math {

void setIdentity(double m[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

void multiplyRight(double m[4][4], const double b[4][4])
{
    // Each product element needs a whole row of m, so writing straight into m would spoil entries
    // still to be read.
    double result[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * b[k][j];
            result[i][j] = sum;
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = result[i][j];
}

void axisAngleMatrix(double m[4][4], float x, float y, float z, float angle)
{
    double ax = x, ay = y, az = z;
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length != 0.0) {
        ax /= length;
        ay /= length;
        az /= length;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    setIdentity(m);
    // Axis (0, 0, 2) with a quarter turn is normalised to (0, 0, 1); c is then about 0 and s is 1,
    // so m[0][1] is -1 and m[1][0] is 1.
    m[0][0] = c + ax * ax * t;
    m[0][1] = ax * ay * t - az * s;
    m[0][2] = ax * az * t + ay * s;
    m[1][0] = ax * ay * t + az * s;
    m[1][1] = c + ay * ay * t;
    m[1][2] = ay * az * t - ax * s;
    m[2][0] = ax * az * t - ay * s;
    m[2][1] = ay * az * t + ax * s;
    m[2][2] = c + az * az * t;
}

float invertScale(float s)
{
    // 2 becomes 0.5, while 0 stays 0 instead of becoming infinity.
    return std::fabs(s) > 1e-7 ? 1.0f / s : s;
}

void inverseScaleMatrix(double m[4][4], const float scale[3])
{
    setIdentity(m);
    for (int i = 0; i < 3; ++i)
        m[i][i] = std::fabs(scale[i]) > 1e-7 ? 1.0 / scale[i] : scale[i];
}

} // namespace matrix_math

}  // namespace orrery
