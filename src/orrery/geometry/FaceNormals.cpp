/*
 * Turns an indexed face list into one normal per face and prepares the crease test. faceNormals
 * cuts the list at each -1 and checks the corners before newellNormal indexes the points with
 * them. A zero normal marks a face that has none.
 */
#include "orrery/geometry/FaceNormals.h"

#include <cmath>
#include <numbers>

namespace orrery {

UnitNormal newellNormal(std::span<const float> points, std::span<const int32_t> corners)
{
    double x = 0, y = 0, z = 0;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const float* p = &points[3 * static_cast<std::size_t>(corners[k])];
        const float* q = &points[3 * static_cast<std::size_t>(corners[k + 1 < n ? k + 1 : 0])];
        x += (static_cast<double>(p[1]) - q[1]) * (static_cast<double>(p[2]) + q[2]);
        y += (static_cast<double>(p[2]) - q[2]) * (static_cast<double>(p[0]) + q[0]);
        z += (static_cast<double>(p[0]) - q[0]) * (static_cast<double>(p[1]) + q[1]);
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length ends here too.
    if (!(length > 0.0) || !std::isfinite(length)) return {};
    return {x / length, y / length, z / length};
}

std::vector<UnitNormal> faceNormals(std::span<const float> points, std::span<const int32_t> coordIndex)
{
    std::vector<UnitNormal> normals;
    normals.reserve(coordIndex.size() / 4 + 1);
    const std::size_t pointCount = points.size() / 3;
    std::size_t start = 0;
    const std::size_t size = coordIndex.size();
    while (start < size) {
        std::size_t end = start;
        bool named = true;  // every corner names a point (a face that does not has no normal)
        // Runs on to the -1 even after a bad corner, so the next face starts in the right place.
        for (; end < size && coordIndex[end] != -1; ++end)
            named = named && coordIndex[end] >= 0 && static_cast<std::size_t>(coordIndex[end]) < pointCount;
        // Bad and empty faces get an entry too, so entry i stays the normal of face i.
        normals.push_back(named ? newellNormal(points, coordIndex.subspan(start, end - start)) : UnitNormal{});
        start = end + 1;
    }
    return normals;
}

// Compared as floats, so an angle given as the float nearest pi counts as pi.
CreaseRule::CreaseRule(float creaseAngle)
    : creaseAngle_(creaseAngle),
      cosCrease_(std::cos(static_cast<double>(creaseAngle))),
      everyEdgeSmooth_(creaseAngle >= std::numbers::pi_v<float>)
{
}

}  // namespace orrery
