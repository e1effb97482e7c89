/*
 * Narrows a double to float and tests the result, so 1e39 counts as clamped, and NaN becomes 0 and
 * counts too.
 */
#include "orrery/geometry/GeneratedMesh.h"

#include <cmath>
#include <limits>

namespace orrery {

float clampToFloat(double value, std::size_t& clamped)
{
    const float single = static_cast<float>(value);
    if (std::isfinite(single)) return single;
    ++clamped;
    if (std::isnan(value)) return 0.0f;
    return value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
}

}  // namespace orrery
