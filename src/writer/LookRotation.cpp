#include "writer/LookRotation.h"

#include <cmath>

namespace vr2tarn {

AxisAngle lookRotation(float dx, float dy, float dz)
{
    const double x = dx, y = dy, z = dz;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f, 0.0f};

    // Heading about Y and pitch about X with Ry(heading) * Rx(pitch) * (0, 0, -1) = direction.
    // Along +-Y the horizontal part vanishes and the heading is left at zero; "+ 0.0" turns a
    // negative zero into a positive one so that +Z gives a heading of +pi, not -pi.
    const double horizontal = std::sqrt(x * x + z * z);
    const double heading = horizontal > 1e-12 * length ? std::atan2(-x + 0.0, -z + 0.0) : 0.0;
    const double pitch = std::atan2(y, horizontal);

    // The quaternion product q(heading about Y) * q(pitch about X).
    const double ch = std::cos(heading / 2), sh = std::sin(heading / 2);
    const double cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    const double qw = ch * cp;
    const double qx = ch * sp;
    const double qy = sh * cp;
    const double qz = -sh * sp;
    const double sine = std::sqrt(qx * qx + qy * qy + qz * qz);
    if (sine < 1e-12) return {0.0f, 0.0f, 1.0f, 0.0f};
    const double angle = 2.0 * std::atan2(sine, qw);
    return {static_cast<float>(qx / sine), static_cast<float>(qy / sine), static_cast<float>(qz / sine),
            static_cast<float>(angle)};
}

}  // namespace vr2tarn
