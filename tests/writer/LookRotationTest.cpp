// The rotation that turns a light's -Z onto its VRML direction, checked by applying it.
#include "writer/LookRotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace vr2tarn;

namespace {

using Vec = std::array<double, 3>;

// Rodrigues' formula: v turned by `angle` about the unit axis.
Vec rotate(const AxisAngle& r, const Vec& v)
{
    // The axis need not arrive with unit length, but it must not be zero, even for a zero angle:
    // dividing by a zero length gives NaN, which fails the comparisons in the test below.
    const double length = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    const Vec k{r.x / length, r.y / length, r.z / length};
    const double c = std::cos(r.angle), s = std::sin(r.angle);
    const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const Vec cross{k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    Vec out;
    // For k = (1, 0, 0), a quarter turn and v = (0, 0, -1), cross is (0, 1, 0) and dot is 0, so
    // the result is +Y.
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + k[i] * dot * (1 - c);
    return out;
}

TEST(LookRotationTest, TurnsMinusZOntoTheDirectionWithoutRoll)
{
    // 1e30 fits in a float but its square does not; the length below is taken in double, where
    // 1e60 still fits.
    const Vec directions[] = {{0, 0, -1}, {0, 0, 1},  {1, 0, 0},     {-1, 0, 0},   {0, 1, 0},
                              {0, -1, 0}, {0, -5, 0}, {1, -1, -1},   {-2, 3, 0.5}, {0.3, 0.001, 4},
                              {1e-9, 1, 0}, {0, -1, 1e-9}, {1e30, 1e30, 0}};
    for (const Vec& d : directions) {
        SCOPED_TRACE(testing::Message() << d[0] << " " << d[1] << " " << d[2]);
        const AxisAngle r = lookRotation(float(d[0]), float(d[1]), float(d[2]));
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const Vec forward = rotate(r, {0, 0, -1});
        for (int i = 0; i < 3; ++i) { EXPECT_NEAR(forward[i], d[i] / length, 1e-6); }
        // No roll: the light's own X axis stays level and its up vector never points down.
        EXPECT_NEAR(rotate(r, {1, 0, 0})[1], 0.0, 1e-6);
        // Straight up or down leaves the up vector level, so its Y is zero and rounding may put it
        // just below.
        EXPECT_GE(rotate(r, {0, 1, 0})[1], -1e-6);
    }
}

TEST(LookRotationTest, AlongYIsAQuarterTurnAboutX)
{
    for (float sign : {1.0f, -1.0f}) {
        const AxisAngle r = lookRotation(0, sign * 2, 0);
        // The product is compared because negating both axis and angle describes the same turn.
        EXPECT_FLOAT_EQ(r.x * r.angle, sign * 1.5707964f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 0.0f);
    }
}

TEST(LookRotationTest, UnusableDirectionsCountAsMinusZ)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const std::array<float, 3>& d : {std::array<float, 3>{0, 0, 0}, {nan, 0, -1}, {inf, 0, 0}}) {
        const AxisAngle r = lookRotation(d[0], d[1], d[2]);
        // A zero angle leaves -Z where it is whatever the axis, so the axis is not checked.
        EXPECT_EQ(r.angle, 0.0f);
    }
}

}  // namespace
