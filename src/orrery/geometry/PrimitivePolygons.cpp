// The polygons of Box, Sphere, Cone and Cylinder: flat faces with their face normals, round
// sides with the normals of the true surface, and VRML97's texture mapping of each primitive
// (a round side's s starts at the back, -Z, and runs counter-clockwise seen from above).
#include <cmath>
#include <cstddef>
#include <numbers>

#include "orrery/field/Fields.h"
#include "orrery/geometry/Polygons.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeCone.h"
#include "orrery/nodes/VrmlNodeCylinder.h"
#include "orrery/nodes/VrmlNodeSphere.h"

namespace orrery {

namespace {

// Collects one primitive's arrays. Points, normals and texture coordinates are each numbered from
// 0 in the order they are added, and the three index lists grow in step, so entry k of each
// describes the same corner.
struct Builder {
    PolygonMesh mesh;

    int32_t point(double x, double y, double z) { return push3(mesh.points, x, y, z); }
    int32_t normal(double x, double y, double z)
    {
        // Callers may pass any length; a cone's slope normal, for instance, is not a unit vector.
        // A zero vector stays zero instead of being divided by 0.
        const double length = std::sqrt(x * x + y * y + z * z);
        if (length > 0) x /= length, y /= length, z /= length;
        return push3(mesh.normals, x, y, z);
    }
    int32_t texCoord(double s, double t)
    {
        mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>(s), static_cast<float>(t)});
        // Two floats make one entry, so with 8 floats stored the pair just added is number 3.
        return static_cast<int32_t>(mesh.texCoords.size() / 2 - 1);
    }
    struct CornerRef {
        int32_t point, normal, texCoord;
    };
    void face(std::initializer_list<CornerRef> corners) { face(corners.begin(), corners.size()); }
    void face(const CornerRef* corners, std::size_t count)
    {
        // Corners are stored in the caller's order, which is counter-clockwise seen from outside
        // for the faces built here. The -1 then closes the face in all three lists.
        for (std::size_t k = 0; k < count; ++k) {
            mesh.coordIndex.push_back(corners[k].point);
            mesh.normalIndex.push_back(corners[k].normal);
            mesh.texCoordIndex.push_back(corners[k].texCoord);
        }
        mesh.coordIndex.push_back(-1);
        mesh.normalIndex.push_back(-1);
        mesh.texCoordIndex.push_back(-1);
    }

private:
    static int32_t push3(std::vector<float>& list, double x, double y, double z)
    {
        list.insert(list.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        return static_cast<int32_t>(list.size() / 3 - 1);
    }
};

// The angle of texture coordinate s round the axis: s 0 at -Z, 0.25 at -X, 0.5 at +Z.
double xAt(double s) { return -std::sin(2 * std::numbers::pi * s); }
double zAt(double s) { return -std::cos(2 * std::numbers::pi * s); }

// A flat disc cap on the ring points `ring`, facing +Y when `up`.
// Seen from outside, the texture stands upright with -Z (top) or +Z (bottom) up.
void cap(Builder& b, const std::vector<int32_t>& ring, bool up)
{
    // One normal serves the whole cap, which keeps it flat and its rim sharp against the side.
    const int32_t n = b.normal(0, up ? 1 : -1, 0);
    std::vector<Builder::CornerRef> corners;
    const int segments = static_cast<int>(ring.size());
    for (int i = 0; i < segments; ++i) {
        // The ring runs counter-clockwise seen from above, which suits the top. From below the
        // same order is clockwise, so the bottom walks it backwards: with 24 points, k goes from
        // 23 down to 0.
        const int k = up ? i : segments - 1 - i;
        const double s = double(k) / segments;
        // For the point at -Z (s = 0) the top gives (0.5, 1) and the bottom (0.5, 0), while -X
        // gives (0, 0.5) on both.
        const int32_t t = b.texCoord(0.5 + 0.5 * xAt(s), up ? 0.5 - 0.5 * zAt(s) : 0.5 + 0.5 * zAt(s));
        corners.push_back({ring[static_cast<std::size_t>(k)], n, t});
    }
    b.face(corners.data(), corners.size());
}

// Adds one circle of points at height y and returns their numbers. The seam point is not repeated,
// so a caller walking the circle must wrap from the last point to the first.
std::vector<int32_t> ring(Builder& b, double radius, double y)
{
    std::vector<int32_t> points;
    for (int i = 0; i < kRoundSegments; ++i) {
        const double s = double(i) / kRoundSegments;
        points.push_back(b.point(radius * xAt(s), y, radius * zAt(s)));
    }
    return points;
}

}  // namespace

PolygonMesh polygonsOf(const VrmlNodeBox& box)
{
    Builder b;
    const float* size = box.getSize().get();
    // The box is centred on the origin, so each side reaches half its size either way.
    const double half[3] = {size[0] / 2.0, size[1] / 2.0, size[2] / 2.0};
    // The eight corners, numbered by their signs: +X adds 1, +Y 2, +Z 4.
    for (int i = 0; i < 8; ++i)
        b.point(i & 1 ? half[0] : -half[0], i & 2 ? half[1] : -half[1], i & 4 ? half[2] : -half[2]);
    // Same corner order as `signs` below: (-1, -1) takes (0, 0) and (1, 1) takes (1, 1).
    const int32_t uv[4] = {b.texCoord(0, 0), b.texCoord(1, 0), b.texCoord(1, 1), b.texCoord(0, 1)};
    // Each face by its outward axis and the directions of s and t on it (s x t = outward).
    struct Side {
        int normal[3], s[3], t[3];
    };
    static const Side kSides[6] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // The faces share the eight points but have a normal each, so the box's edges stay sharp.
    for (const Side& side : kSides) {
        const int32_t n = b.normal(side.normal[0], side.normal[1], side.normal[2]);
        Builder::CornerRef corners[4];
        const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            int number = 0;
            for (int d = 0; d < 3; ++d) {
                // On each axis exactly one of the three directions is non-zero, so v is 1 or -1,
                // and its sign is the corner's bit. On the +Z face, corner 0 gives (-1, -1, 1),
                // number 4, and corner 2 gives (1, 1, 1), number 7. This works only because the
                // eight corners were the first points added.
                const int v = side.normal[d] + signs[k][0] * side.s[d] + signs[k][1] * side.t[d];
                if (v > 0) number |= 1 << d;
            }
            corners[k] = {number, n, uv[k]};
        }
        b.face(corners, 4);
    }
    // A member of a local is not moved out by a plain return; without std::move the arrays would
    // be copied.
    return std::move(b.mesh);
}

PolygonMesh polygonsOf(const VrmlNodeCylinder& cylinder)
{
    Builder b;
    const double r = cylinder.getRadius(), h = cylinder.getHeight() / 2.0;
    // Both rings are added whichever parts are switched on, so the mesh can hold points that no
    // face uses.
    const std::vector<int32_t> bottom = ring(b, r, -h), top = ring(b, r, h);
    if (cylinder.getSide()) {
        for (int i = 0; i < kRoundSegments; ++i) {
            // The point number wraps but s does not: the last segment joins point 23 to point 0
            // with s1 = 1. Wrapping s to 0 as well would squeeze the whole texture backwards into
            // that segment.
            const int j = (i + 1) % kRoundSegments;
            const double s0 = double(i) / kRoundSegments, s1 = double(i + 1) / kRoundSegments;
            // The normals point straight out from the axis. Neighbouring segments add matching
            // normals at their common edge, so the side shades as round.
            const int32_t n0 = b.normal(xAt(s0), 0, zAt(s0)), n1 = b.normal(xAt(s1), 0, zAt(s1));
            b.face({{bottom[i], n0, b.texCoord(s0, 0)},
                    {bottom[j], n1, b.texCoord(s1, 0)},
                    {top[j], n1, b.texCoord(s1, 1)},
                    {top[i], n0, b.texCoord(s0, 1)}});
        }
    }
    // The caps reuse the side's ring points and bring their own normals and texture coordinates.
    if (cylinder.getTop()) cap(b, top, true);
    if (cylinder.getBottom()) cap(b, bottom, false);
    return std::move(b.mesh);
}

PolygonMesh polygonsOf(const VrmlNodeCone& cone)
{
    Builder b;
    const double r = cone.getBottomRadius(), height = cone.getHeight(), h = height / 2.0;
    const std::vector<int32_t> bottom = ring(b, r, -h);
    if (cone.getSide()) {
        const int32_t apex = b.point(0, h, 0);
        // The side's normal leans up by the cone's slope: radial part height, upward part r.
        const auto sideNormal = [&](double s) { return b.normal(height * xAt(s), r, height * zAt(s)); };
        for (int i = 0; i < kRoundSegments; ++i) {
            const int j = (i + 1) % kRoundSegments;
            const double s0 = double(i) / kRoundSegments, s1 = double(i + 1) / kRoundSegments;
            // All side faces meet in one apex point, but the tip has no single normal, so each
            // face uses the one halfway across its segment. With r = 1 and height = 2 a normal is
            // 2 outward to 1 up, about (0.894, 0.447) once scaled to unit length.
            const int32_t n0 = sideNormal(s0), n1 = sideNormal(s1), middle = sideNormal((s0 + s1) / 2);
            b.face({{bottom[i], n0, b.texCoord(s0, 0)},
                    {bottom[j], n1, b.texCoord(s1, 0)},
                    {apex, middle, b.texCoord((s0 + s1) / 2, 1)}});
        }
    }
    if (cone.getBottom()) cap(b, bottom, false);
    return std::move(b.mesh);
}

PolygonMesh polygonsOf(const VrmlNodeSphere& sphere)
{
    Builder b;
    const double r = sphere.getRadius();
    // Points and normals of latitude row `row` (0: the south pole, kSphereBands: the north).
    std::vector<std::vector<int32_t>> rows(kSphereBands + 1);
    // Parallel to `rows`: normals[row][k] belongs to point rows[row][k].
    std::vector<std::vector<int32_t>> normals(kSphereBands + 1);
    for (int row = 0; row <= kSphereBands; ++row) {
        const double angle = std::numbers::pi * row / kSphereBands;  // from the south pole
        // Row 0 gives y = -1 and across = 0, row 6 of 12 the equator with y = 0 and across = 1.
        const double y = -std::cos(angle), across = std::sin(angle);
        // A pole is one point, not 24 in the same place.
        const int count = row == 0 || row == kSphereBands ? 1 : kRoundSegments;
        for (int i = 0; i < count; ++i) {
            const double s = double(i) / kRoundSegments;
            rows[row].push_back(b.point(r * across * xAt(s), r * y, r * across * zAt(s)));
            // Leaves out r, since a sphere's normal is the direction from its centre.
            normals[row].push_back(b.normal(across * xAt(s), y, across * zAt(s)));
        }
    }
    for (int row = 0; row < kSphereBands; ++row) {
        const double t0 = double(row) / kSphereBands, t1 = double(row + 1) / kSphereBands;
        for (int i = 0; i < kRoundSegments; ++i) {
            const int j = (i + 1) % kRoundSegments;
            const double s0 = double(i) / kRoundSegments, s1 = double(i + 1) / kRoundSegments;
            // Maps every column to entry 0 on a pole row, which would otherwise be indexed past
            // its end.
            const auto at = [&](int rowNumber, int k) { return rows[rowNumber].size() == 1 ? 0 : k; };
            // a and c are the lower left and right corners seen from outside, d and e the upper
            // right and left. Texture coordinates are added per face, so the seam can have s = 1
            // on one side and s = 0 on the other.
            const Builder::CornerRef a{rows[row][at(row, i)], normals[row][at(row, i)], b.texCoord(s0, t0)};
            const Builder::CornerRef c{rows[row][at(row, j)], normals[row][at(row, j)], b.texCoord(s1, t0)};
            const Builder::CornerRef d{rows[row + 1][at(row + 1, j)], normals[row + 1][at(row + 1, j)], b.texCoord(s1, t1)};
            const Builder::CornerRef e{rows[row + 1][at(row + 1, i)], normals[row + 1][at(row + 1, i)], b.texCoord(s0, t1)};
            // At the south pole a and c are the same point, at the north pole d and e are; one of
            // the two is dropped, which leaves a triangle in the same turning direction.
            if (row == 0) {
                b.face({a, d, e});
            } else if (row + 1 == kSphereBands) {
                b.face({a, c, d});
            } else {
                b.face({a, c, d, e});
            }
        }
    }
    return std::move(b.mesh);
}

}  // namespace orrery
