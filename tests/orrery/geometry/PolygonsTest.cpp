// The geometry layer's polygons of each geometry node against VRML97: face and triangle
// counts, areas, which way faces point, per-corner normals by the crease rule or the node's
// own, default texture coordinates and colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "orrery/geometry/FaceNormals.h"
#include "orrery/geometry/Polygons.h"
#include "orrery/node/VrmlNode.h"
#include "support/ParserTestSupport.h"

using namespace orrery;
using namespace testsupport;

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

struct Face {
    std::vector<std::size_t> corners;  // positions in coordIndex
};

std::vector<Face> facesOf(const PolygonMesh& mesh)
{
    std::vector<Face> faces(1);
    for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
        if (mesh.coordIndex[k] == -1) {
            faces.emplace_back();
        } else {
            faces.back().corners.push_back(k);
        }
    }
    faces.pop_back();
    return faces;
}

Vec point(const PolygonMesh& mesh, std::size_t corner)
{
    const float* p = &mesh.points[3 * std::size_t(mesh.coordIndex[corner])];
    return {p[0], p[1], p[2]};
}

Vec normal(const PolygonMesh& mesh, std::size_t corner)
{
    const float* n = &mesh.normals[3 * std::size_t(mesh.normalIndex[corner])];
    return {n[0], n[1], n[2]};
}

// Twice the vector area of a face (fan from the first corner): its direction is the face's front.
Vec vectorArea(const PolygonMesh& mesh, const Face& face)
{
    Vec sum{0, 0, 0};
    const Vec first = point(mesh, face.corners[0]);
    for (std::size_t j = 1; j + 1 < face.corners.size(); ++j) {
        const Vec c = cross(sub(point(mesh, face.corners[j]), first), sub(point(mesh, face.corners[j + 1]), first));
        sum = {sum[0] + c[0], sum[1] + c[1], sum[2] + c[2]};
    }
    return sum;
}

double area(const PolygonMesh& mesh)
{
    double total = 0;
    for (const Face& face : facesOf(mesh)) total += length(vectorArea(mesh, face)) / 2;
    return total;
}

// Every list runs parallel to coordIndex and names values that exist.
void expectWellFormed(const PolygonMesh& mesh)
{
    ASSERT_EQ(mesh.normalIndex.size(), mesh.coordIndex.size());
    ASSERT_EQ(mesh.texCoordIndex.size(), mesh.coordIndex.size());
    if (!mesh.colors.empty()) { ASSERT_EQ(mesh.colorIndex.size(), mesh.coordIndex.size()); }
    ASSERT_FALSE(mesh.coordIndex.empty());
    EXPECT_EQ(mesh.coordIndex.back(), -1);
    for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
        const bool separator = mesh.coordIndex[k] == -1;
        EXPECT_EQ(mesh.normalIndex[k] == -1, separator);
        EXPECT_EQ(mesh.texCoordIndex[k] == -1, separator);
        if (separator) continue;
        EXPECT_LT(std::size_t(mesh.coordIndex[k]), mesh.points.size() / 3);
        EXPECT_LT(std::size_t(mesh.normalIndex[k]), mesh.normals.size() / 3);
        EXPECT_LT(std::size_t(mesh.texCoordIndex[k]), mesh.texCoords.size() / 2);
        EXPECT_NEAR(length(normal(mesh, k)), 1.0, 1e-6);
    }
}

// A closed solid around `centre`: every face and every corner normal points away from it.
void expectFacingOut(const PolygonMesh& mesh, const Vec& centre)
{
    for (const Face& face : facesOf(mesh)) {
        Vec middle{0, 0, 0};
        for (std::size_t k : face.corners)
            for (int d = 0; d < 3; ++d) middle[d] += point(mesh, k)[d] / double(face.corners.size());
        const Vec out = sub(middle, centre);
        EXPECT_GT(dot(vectorArea(mesh, face), out), 0);
        for (std::size_t k : face.corners) { EXPECT_GT(dot(normal(mesh, k), vectorArea(mesh, face)), 0); }
    }
}

struct Parsed {
    ParsedText text;
    std::optional<PolygonMesh> mesh;
};

Parsed polygons(const std::string& geometry)
{
    Parsed parsed{parseVrml(geometry), {}};
    EXPECT_EQ(parsed.text.errors, "");
    if (parsed.text.node(0) != nullptr) parsed.mesh = polygonsOf(*parsed.text.node(0));
    return parsed;
}

TEST(PolygonsTest, PrimitivesMakeClosedSolidsOfTheirSize)
{
    const double n = kRoundSegments, pi = std::numbers::pi;
    // Areas of the cut surfaces: a round side of n flat quads, a cap an n-gon.
    const auto ngon = [&](double r) { return n / 2 * r * r * std::sin(2 * pi / n); };
    const auto chord = [&](double r) { return 2 * r * std::sin(pi / n); };
    struct Case {
        std::string node;
        std::size_t faces, triangles;
        double area;
    } cases[] = {
        {"Box { size 2 4 6 }", 6, 12, 2 * (8 + 12 + 24)},
        {"Cylinder { radius 1 height 2 }", kRoundSegments + 2, 2 * kRoundSegments + 2 * (kRoundSegments - 2),
         n * chord(1) * 2 + 2 * ngon(1)},
        {"Cone { bottomRadius 1 height 3 }", kRoundSegments + 1, kRoundSegments + kRoundSegments - 2,
         // each side triangle: base chord, height from the base's middle to the apex
         n * chord(1) / 2 * std::hypot(3.0, std::cos(pi / n)) + ngon(1)},
        {"Sphere { radius 2 }", std::size_t(kRoundSegments * kSphereBands),
         std::size_t(2 * kRoundSegments + 2 * kRoundSegments * (kSphereBands - 2)), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const Parsed p = polygons(c.node);
        ASSERT_TRUE(p.mesh.has_value());
        expectWellFormed(*p.mesh);
        EXPECT_EQ(p.mesh->faceCount(), c.faces);
        EXPECT_EQ(p.mesh->triangleCount(), c.triangles);
        if (c.area > 0) { EXPECT_NEAR(area(*p.mesh), c.area, 1e-4 * c.area); }
        expectFacingOut(*p.mesh, {0, 0, 0});
        EXPECT_TRUE(p.mesh->colors.empty());
        for (float v : p.mesh->texCoords) {
            EXPECT_GE(v, -1e-6);
            EXPECT_LE(v, 1 + 1e-6);
        }
    }
    // A sphere's normals are its points' directions; its area nears 4 pi r^2 from below.
    const Parsed sphere = polygons("Sphere { radius 2 }");
    for (std::size_t k = 0; k < sphere.mesh->coordIndex.size(); ++k) {
        if (sphere.mesh->coordIndex[k] == -1) continue;
        const Vec p = point(*sphere.mesh, k), m = normal(*sphere.mesh, k);
        EXPECT_NEAR(dot(p, m), 2.0, 1e-5);
    }
    EXPECT_LT(area(*sphere.mesh), 16 * pi);
    EXPECT_GT(area(*sphere.mesh), 0.95 * 16 * pi);
}

Vec faceNormalAt(const PolygonMesh& mesh, const Face& face)
{
    const Vec a = vectorArea(mesh, face);
    return {a[0] / length(a), a[1] / length(a), a[2] / length(a)};
}

// Corner normals of the primitives against the surfaces VRML97 describes: a flat face (the
// Box's sides, the caps) has its own normal at every corner; a cylinder's side is normal to
// the axis; a cone's side leans up by its slope, (h x / r, r, h z / r) normalised at a base
// point (x, y, z) of a cone of bottom radius r and height h.
TEST(PolygonsTest, PrimitiveNormalsAreThoseOfTheirSurfaces)
{
    const double r = 1.5, h = 3;
    struct Case {
        std::string node;
        bool roundSide, slantedSide;
    } cases[] = {
        {"Box { size 2 4 6 }", false, false},
        {"Cylinder { radius 1.5 height 3 }", true, false},
        {"Cone { bottomRadius 1.5 height 3 }", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const Parsed p = polygons(c.node);
        ASSERT_TRUE(p.mesh.has_value());
        const PolygonMesh& mesh = *p.mesh;
        int flatFaces = 0, sideCorners = 0;
        for (const Face& face : facesOf(mesh)) {
            const Vec area = vectorArea(mesh, face);
            const bool cap = std::fabs(area[1]) > 0.999 * length(area);
            if ((!c.roundSide && !c.slantedSide) || cap) {
                ++flatFaces;
                const Vec want = faceNormalAt(mesh, face);
                for (std::size_t k : face.corners)
                    for (int d = 0; d < 3; ++d) { EXPECT_NEAR(normal(mesh, k)[d], want[d], 1e-6); }
                continue;
            }
            for (std::size_t k : face.corners) {
                const Vec q = point(mesh, k), n = normal(mesh, k);
                if (c.slantedSide && q[1] > 0) {  // the apex: the slope's upward part, any direction round
                    EXPECT_NEAR(n[1], r / std::hypot(r, h), 1e-6);
                    continue;
                }
                ++sideCorners;
                const Vec want = c.roundSide ? Vec{q[0] / r, 0, q[2] / r}
                                             : Vec{h * q[0] / r / std::hypot(r, h), r / std::hypot(r, h),
                                                   h * q[2] / r / std::hypot(r, h)};
                for (int d = 0; d < 3; ++d) { EXPECT_NEAR(n[d], want[d], 1e-6); }
            }
        }
        EXPECT_EQ(flatFaces, c.roundSide ? 2 : c.slantedSide ? 1 : 6);
        EXPECT_EQ(sideCorners, c.roundSide ? 4 * kRoundSegments : c.slantedSide ? 2 * kRoundSegments : 0);
    }
}

// A round side's texture starts at the back (-Z) and runs counterclockwise seen from above.
TEST(PolygonsTest, CylinderSideTextureStartsAtTheBack)
{
    const Parsed p = polygons("Cylinder { bottom FALSE top FALSE }");
    ASSERT_TRUE(p.mesh.has_value());
    const PolygonMesh& mesh = *p.mesh;
    for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
        if (mesh.coordIndex[k] == -1) continue;
        const Vec q = point(mesh, k);
        const float s = mesh.texCoords[2 * std::size_t(mesh.texCoordIndex[k])];
        const float t = mesh.texCoords[2 * std::size_t(mesh.texCoordIndex[k]) + 1];
        EXPECT_NEAR(t, q[1] > 0 ? 1 : 0, 1e-6);
        if (s == 0.0f) { EXPECT_NEAR(q[2], -1, 1e-6); }
        if (std::fabs(s - 0.25f) < 1e-6) { EXPECT_NEAR(q[0], -1, 1e-6); }
    }
}

const char* kCube =
    "coord Coordinate { point [-1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, -1 -1 1, 1 -1 1, 1 1 1, -1 1 1] } "
    "coordIndex [0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 2 3 7 6 -1 1 2 6 5 -1 0 4 7 3 -1] ";

TEST(PolygonsTest, FaceSetNormalsFollowTheCreaseAngleOrTheNodesOwn)
{
    const double third = 1 / std::sqrt(3.0);
    struct Case {
        std::string fields;
        bool flat;  // corner normals are the face normals; else the vertex's diagonal
    } cases[] = {
        {"", true},
        {"creaseAngle 0.5", true},
        {"creaseAngle 2", false},
        {"ccw FALSE", true},  // the faces given are turned round, so they must be clockwise: see below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const Parsed p = polygons(std::string("IndexedFaceSet { ") + kCube + c.fields + " }");
        ASSERT_TRUE(p.mesh.has_value());
        const PolygonMesh& mesh = *p.mesh;
        expectWellFormed(mesh);
        EXPECT_EQ(mesh.faceCount(), 6u);
        EXPECT_NEAR(area(mesh), 24, 1e-9);
        if (c.fields == "ccw FALSE") {
            // Given counterclockwise but declared clockwise: the front is inside.
            for (const Face& face : facesOf(mesh)) { EXPECT_LT(dot(vectorArea(mesh, face), point(mesh, face.corners[0])), 0); }
            continue;
        }
        expectFacingOut(mesh, {0, 0, 0});
        for (const Face& face : facesOf(mesh))
            for (std::size_t k : face.corners) {
                const Vec want = c.flat ? faceNormalAt(mesh, face)
                                        : Vec{point(mesh, k)[0] * third, point(mesh, k)[1] * third, point(mesh, k)[2] * third};
                for (int d = 0; d < 3; ++d) { EXPECT_NEAR(normal(mesh, k)[d], want[d], 1e-6); }
            }
        // Default texture coordinates: X is the first of the equal sides (s), Y the second (t).
        for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
            if (mesh.coordIndex[k] == -1) continue;
            const float* st = &mesh.texCoords[2 * std::size_t(mesh.texCoordIndex[k])];
            EXPECT_FLOAT_EQ(st[0], (point(mesh, k)[0] + 1) / 2);
            EXPECT_FLOAT_EQ(st[1], (point(mesh, k)[1] + 1) / 2);
        }
    }
}

TEST(PolygonsTest, FaceSetGivenNormalsColoursAndDroppedFaces)
{
    const Parsed p = polygons(
        "IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
        "coordIndex [0 1 2 -1 0 0 1 -1 0 2 2 3 -1 0 1 9 -1] "
        "normal Normal { vector [0 0 2, 0 0 -1] } normalPerVertex FALSE normalIndex [0 1 1 1] "
        "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] } colorPerVertex FALSE colorIndex [3 2 1 0] }");
    ASSERT_TRUE(p.mesh.has_value());
    const PolygonMesh& mesh = *p.mesh;
    expectWellFormed(mesh);
    // The face of two corners and the one naming a missing point are gone; 0 2 2 3 loses a corner.
    EXPECT_EQ(mesh.coordIndex, (std::vector<int32_t>{0, 1, 2, -1, 0, 2, 3, -1}));
    EXPECT_EQ(mesh.colorIndex, (std::vector<int32_t>{3, 3, 3, -1, 1, 1, 1, -1}));
    EXPECT_EQ(normal(mesh, 0), (Vec{0, 0, 1}));  // given normals come unit length
    EXPECT_EQ(normal(mesh, 4), (Vec{0, 0, -1}));
}

TEST(PolygonsTest, ElevationGridAndExtrusion)
{
    // A grid folded 45 degrees along its middle row of points.
    const std::string grid = "ElevationGrid { xDimension 3 zDimension 2 height [0 0 1, 0 0 1] ";
    for (const char* crease : {"", "creaseAngle 1"}) {
        SCOPED_TRACE(crease);
        const Parsed p = polygons(grid + crease + " colorPerVertex FALSE color Color { color [1 0 0, 0 0 1] } }");
        ASSERT_TRUE(p.mesh.has_value());
        const PolygonMesh& mesh = *p.mesh;
        expectWellFormed(mesh);
        ASSERT_EQ(mesh.faceCount(), 2u);
        EXPECT_NEAR(area(mesh), 1 + std::sqrt(2.0), 1e-6);
        EXPECT_EQ(mesh.colorIndex, (std::vector<int32_t>{0, 0, 0, 0, -1, 1, 1, 1, 1, -1}));
        const std::vector<Face> faces = facesOf(mesh);
        for (const Face& face : faces) EXPECT_GT(vectorArea(mesh, face)[1], 0);  // up
        // At the fold (grid column 1) the two quads share their normal only when smooth.
        for (std::size_t k : faces[0].corners) {
            if (mesh.coordIndex[k] % 3 != 1) continue;
            for (std::size_t m : faces[1].corners)
                if (mesh.coordIndex[m] == mesh.coordIndex[k]) { EXPECT_EQ(normal(mesh, k) == normal(mesh, m), *crease != 0); }
        }
    }

    // The default Extrusion: a 2 x 1 x 2 box along +Y, with caps.
    const Parsed box = polygons("Extrusion { }");
    ASSERT_TRUE(box.mesh.has_value());
    expectWellFormed(*box.mesh);
    EXPECT_EQ(box.mesh->faceCount(), 6u);
    EXPECT_NEAR(area(*box.mesh), 16, 1e-6);
    expectFacingOut(*box.mesh, {0, 0.5, 0});
}

TEST(PolygonsTest, NodesWithoutASurfaceGiveNothing)
{
    for (const char* node : {"PointSet { coord Coordinate { point [0 0 0] } }", "Group { }",
                             "ElevationGrid { xDimension 1 zDimension 5 height [0 0 0 0 0] }",
                             "Extrusion { spine [0 0 0] }",
                             "IndexedFaceSet { coord Coordinate { point [0 0 0] } coordIndex [0 0 0] }"}) {
        SCOPED_TRACE(node);
        const Parsed p = polygons(node);
        if (p.mesh.has_value()) { EXPECT_EQ(p.mesh->faceCount(), 0u); }
    }
    EXPECT_FALSE(polygons("PointSet { }").mesh.has_value());
}

// Newell normals of whole index lists, and the crease rule between two faces.
TEST(PolygonsTest, FaceNormalsAndTheCreaseRule)
{
    const std::vector<float> points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    // A square, the same square turned round, a triangle standing up, a face without area,
    // a face naming a point that does not exist, and an empty face; the last needs no -1.
    const std::vector<int32_t> index = {0, 1, 2, 3, -1, 3, 2, 1, 0, -1, 0, 1, 4, -1, 0, 1, 0, -1, 0, 1, 7, -1, -1, 0, 4, 1};
    const std::vector<UnitNormal> normals = faceNormals(points, index);
    ASSERT_EQ(normals.size(), 7u);
    const Vec want[7] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    for (std::size_t f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(normals[f].x, want[f][0], 1e-12);
        EXPECT_NEAR(normals[f].y, want[f][1], 1e-12);
        EXPECT_NEAR(normals[f].z, want[f][2], 1e-12);
    }
    // 90 degrees apart: a crease below a crease angle of 90 degrees, smooth above it.
    EXPECT_FALSE(CreaseRule(1.5f).smooth(normals[0], normals[2]));
    EXPECT_TRUE(CreaseRule(1.6f).smooth(normals[0], normals[2]));
    EXPECT_FALSE(CreaseRule(0.0f).smooth(normals[0], normals[0]));  // creaseAngle 0: every edge a crease
    EXPECT_TRUE(CreaseRule(0.0f).smooth(normals[0], normals[3]));   // beside a face without area
    EXPECT_TRUE(CreaseRule(4.0f).everyEdgeSmooth());
    EXPECT_TRUE(CreaseRule(4.0f).smooth(normals[0], normals[1]));
}

}  // namespace
