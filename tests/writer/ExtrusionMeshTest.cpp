// Extrusion through the real program, read back by meaning: every side quad and cap of
// VRML97's definition (spine-aligned cross-section planes, scale and orientation per spine
// point) is a face of the mesh with the same corners and winding, and the areas agree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/GeometryTestSupport.h"

using namespace testsupport;

namespace {

using namespace geometry_test;
using ta::Vec3;

struct Extrusion {
    std::vector<double> crossSection = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
    std::vector<Vec3> spine = {{0, 0, 0}, {0, 1, 0}};
    std::vector<double> scale = {1, 1};
    std::vector<double> orientation = {0, 0, 1, 0};
    bool beginCap = true, endCap = true, ccw = true;
    std::string fields;  // the node's text beyond the defaults

    std::size_t sectionCount() const { return crossSection.size() / 2; }
    bool closedSection() const
    {
        const std::size_t m = sectionCount();
        return m > 2 && crossSection[0] == crossSection[2 * m - 2] && crossSection[1] == crossSection[2 * m - 1];
    }

    struct Frame {
        Vec3 x, y, z;
    };
    // VRML97's SCP of every spine point (no coincident points except where all are collinear).
    std::vector<Frame> frames() const
    {
        const std::size_t n = spine.size();
        const bool closed = n > 2 && near(spine[0], spine[n - 1], 0);
        auto unit = [](Vec3 v) { return ta::length(v) > 0 ? (1 / ta::length(v)) * v : v; };
        std::vector<Vec3> y(n), z(n);
        std::vector<bool> defined(n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool end = i == 0 || i == n - 1;
            if (end && closed) {
                y[i] = spine[1] - spine[n - 2];
                z[i] = ta::cross(spine[1] - spine[0], spine[n - 2] - spine[0]);
            } else if (end) {
                y[i] = i == 0 ? spine[1] - spine[0] : spine[n - 1] - spine[n - 2];
            } else {
                y[i] = spine[i + 1] - spine[i - 1];
                z[i] = ta::cross(spine[i + 1] - spine[i], spine[i - 1] - spine[i]);
            }
            y[i] = unit(y[i]);
            defined[i] = ta::length(z[i]) > 1e-12;
            z[i] = unit(z[i]);
        }
        std::vector<Frame> result(n);
        int first = -1;
        for (std::size_t i = 0; i < n && first < 0; ++i)
            if (defined[i]) first = static_cast<int>(i);
        if (first < 0) {  // collinear: the rotation of +Y onto the spine
            const Vec3 d = unit(spine[1] - spine[0]);
            const Vec3 axis = ta::cross({0, 1, 0}, d);
            const ta::Mat4 turn = ta::length(axis) > 0 ? ta::Mat4::axisAngle(axis, std::acos(d.y))
                                                       : ta::Mat4::axisAngle({1, 0, 0}, d.y > 0 ? 0 : M_PI);
            for (Frame& f : result) f = {turn.vector({1, 0, 0}), turn.vector({0, 1, 0}), turn.vector({0, 0, 1})};
            return result;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!defined[i]) z[i] = i == 0 ? z[first] : z[i - 1];
            if (i > 0 && ta::dot(z[i], z[i - 1]) < 0) z[i] = -1.0 * z[i];
            result[i] = {ta::cross(y[i], z[i]), y[i], z[i]};
        }
        if (closed) result[n - 1] = result[0];
        return result;
    }

    // Cross-section point j at spine point r, in world space.
    Vec3 point(std::size_t r, std::size_t j) const
    {
        const Frame f = frames()[r];
        const std::size_t s = scale.size() / 2 > 1 ? r : 0, o = orientation.size() / 4 > 1 ? r : 0;
        const Vec3 local = ta::Mat4::axisAngle({orientation[4 * o], orientation[4 * o + 1], orientation[4 * o + 2]},
                                               orientation[4 * o + 3])
                               .vector({scale[2 * s] * crossSection[2 * j], 0, scale[2 * s + 1] * crossSection[2 * j + 1]});
        return placement().point(spine[r] + local.x * f.x + local.y * f.y + local.z * f.z);
    }

    std::vector<std::vector<Vec3>> faces() const
    {
        std::vector<std::vector<Vec3>> all;
        auto add = [&](std::vector<Vec3> polygon) {
            if (!ccw) polygon = std::vector<Vec3>(polygon.rbegin(), polygon.rend());
            all.push_back(polygon);
        };
        const std::size_t m = sectionCount();
        for (std::size_t r = 0; r + 1 < spine.size(); ++r)
            for (std::size_t j = 0; j + 1 < m; ++j) add({point(r, j), point(r, j + 1), point(r + 1, j + 1), point(r + 1, j)});
        const std::size_t c = closedSection() ? m - 1 : m;
        std::vector<Vec3> begin, end;
        for (std::size_t j = 0; j < c; ++j) begin.insert(begin.begin(), point(0, j)), end.push_back(point(spine.size() - 1, j));
        if (beginCap && c >= 3) add(begin);
        if (endCap && c >= 3) add(end);
        return all;
    }
};

Extrusion withSpine(std::vector<Vec3> spine, std::string fields)
{
    Extrusion e;
    e.spine = spine;
    e.fields = fields;
    return e;
}

std::vector<Extrusion> cases()
{
    std::vector<Extrusion> all;
    all.push_back(Extrusion{});  // the defaults: a 2 x 1 x 2 box, area 16
    Extrusion straight = withSpine({{0, 0, 0}, {0, 0, 2}, {0, 0, 3}}, "spine [0 0 0, 0 0 2, 0 0 3] scale 0.5 2 orientation 0 1 0 0.3");
    straight.scale = {0.5, 2};
    straight.orientation = {0, 1, 0, 0.3};
    all.push_back(straight);
    Extrusion curved = withSpine({{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 0}},
                                 "spine [0 0 0, 0 1 0, 1 2 0, 2 2 0] scale [1 1, 0.5 0.5, 0.8 1.2, 2 2] "
                                 "orientation [0 1 0 0, 0 1 0 0.2, 1 0 0 0.4, 0 1 0 -0.1]");
    curved.scale = {1, 1, 0.5, 0.5, 0.8, 1.2, 2, 2};
    curved.orientation = {0, 1, 0, 0, 0, 1, 0, 0.2, 1, 0, 0, 0.4, 0, 1, 0, -0.1};
    all.push_back(curved);
    // A zigzag in a plane: the Z axis turns over at every bend and is flipped back.
    all.push_back(withSpine({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, "spine [0 0 0, 1 1 0, 2 0 0, 3 1 0]"));
    Extrusion closed = withSpine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 0}},
                                 "spine [0 0 0, 2 0 0, 2 0 2, 0 0 2, 0 0 0] scale 0.25 0.25 beginCap FALSE endCap FALSE");
    closed.scale = {0.25, 0.25};
    closed.beginCap = closed.endCap = false;
    all.push_back(closed);
    // Coincident spine points share their plane; their orientations differ (a step turned 0.5).
    Extrusion step = withSpine({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}},
                               "spine [0 0 0, 0 1 0, 0 1 0, 0 2 0] orientation [0 1 0 0, 0 1 0 0, 0 1 0 0.5, 0 1 0 0.5]");
    step.orientation = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 1, 0, 0.5};
    all.push_back(step);
    // A concave (L-shaped) cross-section, wound clockwise, ccw FALSE, no begin cap.
    Extrusion concave;
    concave.crossSection = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 0};
    concave.ccw = false;
    concave.beginCap = false;
    concave.fields = "crossSection [0 0, 2 0, 2 1, 1 1, 1 2, 0 2, 0 0] ccw FALSE beginCap FALSE";
    all.push_back(concave);
    // An open cross-section (an arc of three points): its caps are the triangle.
    Extrusion open;
    open.crossSection = {1, 0, 0, 1, -1, 0};
    open.fields = "crossSection [1 0, 0 1, -1 0]";
    all.push_back(open);
    return all;
}

TEST(ExtrusionMeshTest, FacesAndAreaFollowTheSpineAlignedCrossSections)
{
    for (const Extrusion& e : cases()) {
        SCOPED_TRACE(e.fields);
        const Converted c = convertPlaced("Extrusion { " + e.fields + " }");
        expectSound(c);
        const ta::Node* mesh = onlyOfType(c.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        expectFaces(c.scene, *mesh, e.faces());
        EXPECT_NEAR(c.scene.worldArea(*mesh), totalArea(e.faces()), 1e-4);
    }
    EXPECT_NEAR(totalArea(Extrusion{}.faces()), 16.0, 1e-9);
}

// A closed cross-section along a closed spine is a closed surface: no seam vertex is doubled,
// so every edge lies between exactly two faces.
TEST(ExtrusionMeshTest, ClosedCrossSectionAndSpineShareTheirSeams)
{
    const Extrusion closed = cases()[4];
    const Converted c = convertPlaced("Extrusion { " + closed.fields + " }");
    const ta::Node* mesh = onlyOfType(c.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(c.scene.worldVertices(*mesh).size(), 4u * 4u);
    const std::vector<ta::Scene::Edge> edges = c.scene.edges(*mesh);
    std::vector<int> uses(edges.size(), 0);
    for (const std::vector<int>& loop : c.scene.faces(*mesh)) {
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const int a = loop[k], b = loop[(k + 1) % loop.size()];
            for (std::size_t e = 0; e < edges.size(); ++e)
                if ((edges[e].a == a && edges[e].b == b) || (edges[e].a == b && edges[e].b == a)) ++uses[e];
        }
    }
    for (std::size_t e = 0; e < edges.size(); ++e) { EXPECT_EQ(uses[e], 2) << "edge " << e; }
}

// Texture coordinates of the default box: u along the cross-section by length (0, .25, .5,
// .75, 1), v along the spine; the caps map x and z of the cross-section onto 0..1.
TEST(ExtrusionMeshTest, DefaultTextureCoordinates)
{
    const Extrusion box;
    const Converted c = convertPlaced("Extrusion { }");
    const ta::Node* mesh = onlyOfType(c.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    const std::vector<double> uv = c.scene.numbers(*mesh, ".uv");
    const auto polygons = worldPolygons(c.scene, *mesh);
    const auto numbers = c.scene.faceCornerLists(*mesh, "mf");
    ASSERT_EQ(numbers.size(), polygons.size());
    const auto expected = box.faces();
    for (std::size_t f = 0; f < expected.size(); ++f) {
        const PolygonMatch match = findPolygon(polygons, expected[f]);
        ASSERT_GE(match.face, 0);
        for (std::size_t k = 0; k < expected[f].size(); ++k) {
            const int n = numbers[match.face][(k + match.shift) % expected[f].size()];
            ASSERT_LT(2 * n + 1, static_cast<int>(uv.size()));
            double s, t;
            if (f < 4) {  // side quad f: corners (0,f) (0,f+1) (1,f+1) (1,f)
                const std::size_t j = f + (k == 1 || k == 2), r = k >= 2;
                s = j / 4.0, t = double(r);
            } else {  // caps: from the cross-section's own x and z
                const std::size_t j = f == 4 ? 3 - k : k;
                s = (box.crossSection[2 * j] + 1) / 2, t = (box.crossSection[2 * j + 1] + 1) / 2;
            }
            EXPECT_NEAR(uv[2 * n], s, 1e-6) << f << " " << k;
            EXPECT_NEAR(uv[2 * n + 1], t, 1e-6) << f << " " << k;
        }
    }
}

TEST(ExtrusionMeshTest, CreaseAngleDecidesTheBoxEdges)
{
    const struct {
        const char* fields;
        std::size_t hard;
    } cases[] = {{"", 12}, {"creaseAngle 1.5", 12}, {"creaseAngle 1.6", 0}, {"creaseAngle 3.5", 0}};
    for (const auto& c : cases) {
        const Converted converted = convertPlaced(std::string("Extrusion { ") + c.fields + " }");
        const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        std::size_t hard = 0;
        for (const ta::Scene::Edge& e : converted.scene.edges(*mesh)) hard += e.hard;
        EXPECT_EQ(hard, c.hard) << c.fields;
    }
}

// A few kilobytes of lists must not ask for gigabytes of mesh: past about a million vertices
// the extrusion is left out like one without a surface.
std::string oversized()
{
    std::string text = "Extrusion { spine [";
    for (int i = 0; i < 1100; ++i) text += "0 " + std::to_string(i) + " 0, ";
    text += "] crossSection [";
    for (int i = 0; i < 1000; ++i) text += std::to_string(i) + " 0, ";
    return text + "] }";
}

TEST(ExtrusionMeshTest, NothingToExtrudeGivesNoMeshAndAWarning)
{
    const std::string cases[] = {
        "Extrusion { spine [0 0 0] }",
        "Extrusion { crossSection [1 1] }",
        "Extrusion { crossSection [] }",
        oversized(),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        const Converted quiet = convertPlaced(text);
        expectSound(quiet);
        EXPECT_TRUE(quiet.scene.ofType("mesh").empty());
        EXPECT_EQ(quiet.run.errors, "");
        EXPECT_NE(convertPlaced(text, "-w").run.errors.find("Extrusion"), std::string::npos);
    }
}

// Scale times cross-section beyond the float range: clamped to the largest float, one warning.
TEST(ExtrusionMeshTest, ComputedPositionsBeyondTheFloatRangeAreClamped)
{
    const Converted converted =
        convertPlaced("Extrusion { crossSection [3e38 0, 0 3e38, -3e38 0] scale [2 2] beginCap FALSE endCap FALSE }", "-w");
    expectSound(converted);
    const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    for (const ta::Vec3& p : converted.scene.vec3s(*mesh, ".vt"))
        for (double v : {p.x, p.y, p.z}) { EXPECT_LE(std::fabs(v), 3.4028234663852886e38 * (1 + 1e-6)); }
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = converted.run.errors.find("out of range", at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, 1u) << converted.run.errors;
}

}  // namespace
