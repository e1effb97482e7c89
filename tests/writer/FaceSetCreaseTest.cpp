// IndexedFaceSets through the real program, read back by meaning: which shared edges are hard
// (VRML97's crease rule without normals, the normals' own rule with them), which way faces
// point (ccw), and faces without a surface left out. Expected values come from the VRML faces
// computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "support/GeometryTestSupport.h"

using namespace testsupport;

namespace {

using namespace geometry_test;

struct FaceSet {
    std::vector<ta::Vec3> points;
    std::vector<std::vector<int>> faces;  // counterclockwise seen from outside

    std::string text(const std::string& extra, bool clockwise = false) const
    {
        std::string point, index;
        for (const ta::Vec3& p : points)
            point += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + ", ";
        for (const std::vector<int>& face : faces) {
            for (std::size_t k = 0; k < face.size(); ++k)
                index += std::to_string(face[clockwise ? face.size() - 1 - k : k]) + " ";
            index += "-1 ";
        }
        return "IndexedFaceSet { coord Coordinate { point [" + point + "] } coordIndex [" + index + "] " + extra + " }";
    }

    ta::Vec3 normal(std::size_t f) const
    {
        std::vector<ta::Vec3> polygon;
        for (int v : faces[f]) polygon.push_back(points[std::size_t(v)]);
        const ta::Vec3 area = vectorArea(polygon);
        return (1.0 / ta::length(area)) * area;
    }

    // VRML97 without normals: an edge is hard when two of its faces are creaseAngle or more apart.
    std::map<std::pair<int, int>, bool> expectedHard(double creaseAngle) const
    {
        std::map<std::pair<int, int>, std::vector<std::size_t>> around;
        for (std::size_t f = 0; f < faces.size(); ++f)
            for (std::size_t k = 0; k < faces[f].size(); ++k) {
                const int a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
                around[{std::min(a, b), std::max(a, b)}].push_back(f);
            }
        std::map<std::pair<int, int>, bool> hard;
        for (const auto& [edge, list] : around) {
            bool h = false;
            for (std::size_t i = 0; i < list.size(); ++i)
                for (std::size_t j = i + 1; j < list.size(); ++j)
                    h = h || std::acos(std::clamp(ta::dot(normal(list[i]), normal(list[j])), -1.0, 1.0)) >= creaseAngle;
            hard[edge] = h;
        }
        return hard;
    }
};

FaceSet cube()
{
    return {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}}};
}

// An n-sided prism around Y: n side quads, a bottom and a top cap.
FaceSet prism(int n)
{
    FaceSet prism;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        prism.points.push_back({std::cos(angle), 0, -std::sin(angle)});
    }
    for (int i = 0; i < n; ++i) prism.points.push_back({prism.points[i].x, 2, prism.points[i].z});
    std::vector<int> bottom, top;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        prism.faces.push_back({i, j, n + j, n + i});
        top.push_back(n + i);
        bottom.push_back(n - 1 - i);
    }
    prism.faces.push_back(bottom);
    prism.faces.push_back(top);
    return prism;
}

// The hard marks the scene file gives each edge, by the VRML vertex numbers of its ends (the
// face set's vertices are written in their VRML order).
std::map<std::pair<int, int>, bool> writtenHard(const Converted& c)
{
    const ta::Node* mesh = onlyOfType(c.scene, "mesh");
    std::map<std::pair<int, int>, bool> hard;
    if (mesh == nullptr) return hard;
    for (const ta::Scene::Edge& e : c.scene.edges(*mesh)) hard[{std::min(e.a, e.b), std::max(e.a, e.b)}] = e.hard;
    return hard;
}

TEST(FaceSetCreaseTest, SharedEdgesFollowTheCreaseAngleWithoutNormals)
{
    struct Case {
        const char* name;
        FaceSet faces;
        double creaseAngle;
        int hardEdges;  // worked out by hand, beside the computed rule
    } cases[] = {
        {"cube, creaseAngle 0", cube(), 0.0, 12},
        {"cube, creaseAngle 0.5", cube(), 0.5, 12},
        {"cube, creaseAngle 2", cube(), 2.0, 0},
        {"16-sided prism, creaseAngle 0.5", prism(16), 0.5, 32},  // sides 0.39 apart: smooth; rims hard
        {"16-sided prism, creaseAngle 0.3", prism(16), 0.3, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = convertPlaced(c.faces.text("creaseAngle " + std::to_string(c.creaseAngle)));
        expectSound(converted);
        const std::map<std::pair<int, int>, bool> expected = c.faces.expectedHard(c.creaseAngle);
        EXPECT_EQ(writtenHard(converted), expected);
        int hard = 0;
        for (const auto& [edge, isHard] : expected) hard += isHard;
        EXPECT_EQ(hard, c.hardEdges);

        // -e writes every edge smooth.
        const Converted smooth = convertPlaced(c.faces.text("creaseAngle " + std::to_string(c.creaseAngle)), "-e");
        for (const auto& [edge, isHard] : writtenHard(smooth)) { EXPECT_FALSE(isHard); }
    }
}

// An edge of three faces is hard when any two of them meet at a crease; an edge beside a face
// without area is smooth.
TEST(FaceSetCreaseTest, EdgesOfThreeFacesAndFacesWithoutArea)
{
    // Three triangles on the edge 0-1: two coplanar (z = 0), one standing up; then a triangle
    // without area (its corners on a line) beside the edge 1-2 of the first.
    const FaceSet fin{{{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}, {1.5, -1, 0}},
                      {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {2, 1, 5}}};
    const Converted converted = convertPlaced(fin.text("creaseAngle 1"));
    expectSound(converted);
    std::map<std::pair<int, int>, bool> hard = writtenHard(converted);
    EXPECT_TRUE(hard[std::make_pair(0, 1)]);  // the standing face is 90 degrees from the others
    EXPECT_FALSE(hard[std::make_pair(1, 2)]);  // beside the face without area
    EXPECT_EQ(hard.size(), 9u);
}

// With normals the rule is the normals' own: hard where the two sides' normals differ.
TEST(FaceSetCreaseTest, GivenNormalsDecideWhateverTheCreaseAngle)
{
    const FaceSet pair{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {{0, 1, 2}, {2, 1, 3}}};
    struct Case {
        std::string normals;
        bool hard;
    } cases[] = {
        {"normalPerVertex FALSE normal Normal { vector [0 0 1, 0 0 1] }", false},
        {"normalPerVertex FALSE normal Normal { vector [0 0 1, 0 1 0] }", true},
        {"normal Normal { vector [0 0 1, 0 0 1, 0 0 1, 0 0 1] }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normals);
        for (const char* crease : {"creaseAngle 0", "creaseAngle 3"}) {
            const Converted converted = convertPlaced(pair.text(c.normals + " " + crease));
            expectSound(converted);
            EXPECT_EQ((writtenHard(converted)[{1, 2}]), c.hard) << crease;
        }
    }
}

// ccw FALSE: the faces are given clockwise seen from outside; written, they must face out.
TEST(FaceSetCreaseTest, ClockwiseFacesAreTurnedToFaceOut)
{
    const FaceSet box = cube();
    for (const char* extra : {"ccw FALSE", "ccw FALSE creaseAngle 0.5",
                              "ccw FALSE normalPerVertex FALSE normal Normal { vector [0 0 -1, 0 0 1, 0 -1 0, 0 1 0, 1 0 0, -1 0 0] }"}) {
        SCOPED_TRACE(extra);
        const Converted converted = convertPlaced(box.text(extra, true));
        expectSound(converted);
        const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        const ta::Vec3 centre = placement().point({0, 0, 0});
        const std::vector<std::vector<ta::Vec3>> polygons = worldPolygons(converted.scene, *mesh);
        ASSERT_EQ(polygons.size(), 6u);
        for (const std::vector<ta::Vec3>& polygon : polygons) {
            ta::Vec3 middle{0, 0, 0};
            for (const ta::Vec3& p : polygon) middle = middle + (1.0 / double(polygon.size())) * p;
            EXPECT_GT(ta::dot(vectorArea(polygon), middle - centre), 0);
        }
        EXPECT_NEAR(converted.scene.worldArea(*mesh), 24.0, 1e-4);
        int hard = 0;
        for (const auto& [edge, isHard] : writtenHard(converted)) hard += isHard;
        EXPECT_EQ(hard, 12);
    }
}

// Texture and colour numbers stay with their corners when a face is turned round.
TEST(FaceSetCreaseTest, TurnedFacesKeepTheirCornersTextureAndColourNumbers)
{
    const std::string faceSet =
        "IndexedFaceSet { ccw FALSE coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } coordIndex [0 3 2 1 -1] "
        "texCoord TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] } texCoordIndex [0 3 2 1 -1] "
        "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] } colorIndex [0 3 2 1 -1] }";
    const Converted converted = convertPlaced(faceSet);
    expectSound(converted);
    const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    const std::vector<std::vector<int>> faces = converted.scene.faces(*mesh);
    ASSERT_EQ(faces.size(), 1u);
    // Vertex v carries texture coordinate v and colour v in the input; so it must in the output.
    EXPECT_EQ(converted.scene.faceCornerLists(*mesh, "mf")[0], faces[0]);
    EXPECT_EQ(converted.scene.faceCornerLists(*mesh, "fc")[0], faces[0]);
    EXPECT_EQ(faces[0], (std::vector<int>{1, 2, 3, 0}));
}

// Faces of fewer than three distinct corners are dropped with a message; a corner repeating
// the one before it is left out of its face.
TEST(FaceSetCreaseTest, FacesWithoutASurfaceAreDropped)
{
    const std::string faceSet =
        "IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
        "coordIndex [0 1 2 -1 0 0 1 -1 2 2 -1 1 1 2 3 3 -1 0 2 0 2 -1] }";
    const Converted converted = convertPlaced(faceSet);
    expectSound(converted);
    const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(converted.scene.faces(*mesh), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}}));
    for (const ta::Scene::Edge& e : converted.scene.edges(*mesh)) { EXPECT_NE(e.a, e.b); }
    EXPECT_NE(converted.run.errors.find("3 of 5 faces dropped, they have fewer than 3 distinct corners"), std::string::npos)
        << converted.run.errors;
}

// Shapes whose geometry is not converted write no mesh at all.
TEST(FaceSetCreaseTest, UnconvertedGeometryWritesNoMesh)
{
    for (const char* geometry : {"PointSet { coord Coordinate { point [0 0 0] } }", "Text { string \" \" }",
                                 "ElevationGrid { xDimension 1 zDimension 1 height [0] }"}) {
        SCOPED_TRACE(geometry);
        const Converted converted = convertPlaced(geometry);
        expectSound(converted);
        EXPECT_TRUE(converted.scene.ofType("mesh").empty());
    }
}

}  // namespace
