// Face normals and the crease-angle rule of VRML97: where a node gives no normals, two faces
// are shaded smoothly into each other across an edge when their geometric normals are less
// than creaseAngle apart, and the edge is a crease otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orrery {

struct UnitNormal {
    double x = 0, y = 0, z = 0;
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

// The unit normal of the polygon whose corners are points[3 * corners[k]] (right-handed in
// corner order), by Newell's method in double precision so that non-planar polygons get a
// fair average; zero for a polygon without area. Every corner must name a point.
UnitNormal newellNormal(std::span<const float> points, std::span<const int32_t> corners);

// The normal of every face of an index list (faces ended by -1; the last needs none).
std::vector<UnitNormal> faceNormals(std::span<const float> points, std::span<const int32_t> coordIndex);

// The crease rule of a node's creaseAngle for two faces that meet at an edge: smooth when
// their normals are less than creaseAngle apart, a crease otherwise. A face without area is
// smooth against everything; a crease angle of pi or more makes every edge smooth.
class CreaseRule {
public:
    explicit CreaseRule(float creaseAngle);

    bool everyEdgeSmooth() const { return everyEdgeSmooth_; }
    bool smooth(const UnitNormal& a, const UnitNormal& b) const
    {
        if (everyEdgeSmooth_ || a.isZero() || b.isZero()) return true;
        // A crease angle of 0 or less makes every edge a crease, however alike the faces (the
        // cosine test alone would let rounding pass two equal normals).
        return creaseAngle_ > 0 && a.x * b.x + a.y * b.y + a.z * b.z > cosCrease_;
    }

private:
    float creaseAngle_;
    double cosCrease_;
    bool everyEdgeSmooth_;
};

}  // namespace orrery
