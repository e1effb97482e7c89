// ElevationGrid through the real program, read back by meaning: vertices, quads, winding,
// area, colours, texture coordinates and hard edges against VRML97's definition of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GeometryTestSupport.h"

using namespace testsupport;

namespace {

using namespace geometry_test;

struct Grid {
    int nx, nz;
    double dx, dz;
    std::vector<double> height;
    bool ccw = true;

    // Grid point (i, j) in world space, by the placement.
    ta::Vec3 point(int i, int j) const { return placement().point({i * dx, height[i + j * nx], j * dz}); }
    // Quad (i, j) counterclockwise seen from +Y (clockwise when ccw is FALSE).
    std::vector<ta::Vec3> quad(int i, int j) const
    {
        std::vector<ta::Vec3> q = {point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j)};
        if (!ccw) q = {q[3], q[2], q[1], q[0]};
        return q;
    }
    std::vector<std::vector<ta::Vec3>> quads() const
    {
        std::vector<std::vector<ta::Vec3>> all;
        for (int j = 0; j + 1 < nz; ++j)
            for (int i = 0; i + 1 < nx; ++i) all.push_back(quad(i, j));
        return all;
    }
    std::string text(const std::string& extra = "") const
    {
        std::string heights;
        for (double h : height) heights += std::to_string(h) + " ";
        return "ElevationGrid { xDimension " + std::to_string(nx) + " zDimension " + std::to_string(nz) + " xSpacing " +
               std::to_string(dx) + " zSpacing " + std::to_string(dz) + " height [" + heights + "]" +
               (ccw ? "" : " ccw FALSE") + " " + extra + " }";
    }
};

TEST(ElevationGridMeshTest, VerticesQuadsWindingAndAreaFollowTheGrid)
{
    const Grid cases[] = {
        {3, 2, 2, 1, {0, 0, 0, 0, 0, 0}},                      // flat: area 4
        {3, 3, 1, 0.5, {0, 1, 0, 0.5, 2, 0.5, 0, -1, 0}},      // hills and a hollow
        {2, 4, 0.25, 3, {1, 1, 2, 2, 3, 3, 4, 4}, false},      // ccw FALSE: faces turn downwards
        {2, 2, 1, 1, {0, 0, 0, 0, 9, 9}},                      // heights beyond the grid are ignored
    };
    for (const Grid& grid : cases) {
        SCOPED_TRACE(grid.text());
        const Converted c = convertPlaced(grid.text());
        expectSound(c);
        const ta::Node* mesh = onlyOfType(c.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(c.scene.worldVertices(*mesh).size(), static_cast<std::size_t>(grid.nx * grid.nz));
        expectFaces(c.scene, *mesh, grid.quads());
        EXPECT_NEAR(c.scene.worldArea(*mesh), totalArea(grid.quads()), 1e-4);
        const ta::Vec3 up = placement().vector({0, 1, 0});
        for (const auto& polygon : worldPolygons(c.scene, *mesh))
            EXPECT_EQ(ta::dot(vectorArea(polygon), up) > 0, grid.ccw);
    }
    EXPECT_NEAR(totalArea(cases[0].quads()), 4.0, 1e-9);
}

// Per face, per corner: the grid point the corner sits on (found by its world position) and
// the values its "fc" or "mf" number picks from the colour or uv block.
struct Corner {
    int gridPoint = -1;
    std::vector<double> value;
};
std::vector<std::vector<Corner>> corners(const Converted& c, const Grid& grid, const char* record, const char* block, int width)
{
    std::vector<std::vector<Corner>> result;
    const ta::Node* mesh = onlyOfType(c.scene, "mesh");
    if (mesh == nullptr) return result;
    const std::vector<double> list = c.scene.numbers(*mesh, block);
    const std::vector<std::vector<ta::Vec3>> polygons = worldPolygons(c.scene, *mesh);
    const std::vector<std::vector<int>> numbers = c.scene.faceCornerLists(*mesh, record);
    for (std::size_t f = 0; f < polygons.size(); ++f) {
        std::vector<Corner> face(polygons[f].size());
        for (std::size_t k = 0; k < face.size(); ++k) {
            for (int p = 0; p < grid.nx * grid.nz; ++p)
                if (near(polygons[f][k], grid.point(p % grid.nx, p / grid.nx))) face[k].gridPoint = p;
            const int n = f < numbers.size() && k < numbers[f].size() ? numbers[f][k] : -1;
            for (int i = 0; n >= 0 && i < width && (n + 1) * width <= static_cast<int>(list.size()); ++i)
                face[k].value.push_back(list[n * width + i]);
        }
        result.push_back(face);
    }
    return result;
}

TEST(ElevationGridMeshTest, ColoursPerVertexAndPerQuad)
{
    const Grid grid{3, 2, 1, 1, {0, 0, 0, 0, 0, 0}};
    // Per vertex: grid point k has colour k (red = k / 10).
    const Converted perVertex =
        convertPlaced(grid.text("color Color { color [0 0 0, .1 0 0, .2 0 0, .3 0 0, .4 0 0, .5 0 0] }"));
    expectSound(perVertex);
    const auto vertexColours = corners(perVertex, grid, "fc", ".clr", 4);
    ASSERT_EQ(vertexColours.size(), 2u);
    for (const auto& face : vertexColours) {
        for (const Corner& corner : face) {
            ASSERT_EQ(corner.value.size(), 4u);
            EXPECT_NEAR(corner.value[0], corner.gridPoint / 10.0, 1e-6);
        }
    }

    // Per quad: written (as for face sets) only with -c, each quad's colour on all its corners;
    // quad 0 (grid points 0 1 3 4) is red, quad 1 blue.
    const std::string perQuad = grid.text("colorPerVertex FALSE color Color { color [1 0 0, 0 0 1] }");
    EXPECT_TRUE(corners(convertPlaced(perQuad), grid, "fc", ".clr", 4)[0][0].value.empty());
    for (const auto& face : corners(convertPlaced(perQuad, "-c"), grid, "fc", ".clr", 4)) {
        const bool left = std::any_of(face.begin(), face.end(), [](const Corner& c) { return c.gridPoint == 0; });
        for (const Corner& corner : face) {
            ASSERT_EQ(corner.value.size(), 4u);
            EXPECT_EQ(corner.value[0], left ? 1.0 : 0.0);
            EXPECT_EQ(corner.value[2], left ? 0.0 : 1.0);
        }
    }
}

TEST(ElevationGridMeshTest, TextureCoordinatesGivenAndDefault)
{
    const Grid grid{3, 2, 5, 7, {0, 0, 0, 0, 0, 0}};
    // Default: s runs 0..1 along +X over the columns, t 0..1 along +Z over the rows.
    for (const auto& face : corners(convertPlaced(grid.text()), grid, "mf", ".uv", 2)) {
        for (const Corner& corner : face) {
            ASSERT_EQ(corner.value.size(), 2u);
            EXPECT_FLOAT_EQ(corner.value[0], (corner.gridPoint % 3) / 2.0f);
            EXPECT_FLOAT_EQ(corner.value[1], float(corner.gridPoint / 3));
        }
    }
    // Given: point k of the TextureCoordinate belongs to grid point k.
    const std::string given = grid.text("texCoord TextureCoordinate { point [0 10, 1 11, 2 12, 3 13, 4 14, 5 15] }");
    for (const auto& face : corners(convertPlaced(given), grid, "mf", ".uv", 2)) {
        for (const Corner& corner : face) {
            ASSERT_EQ(corner.value.size(), 2u);
            EXPECT_EQ(corner.value[1], 10.0 + corner.gridPoint);
        }
    }
}

// The one edge between the two quads of a grid with a 45 degree fold (the right quad rises).
TEST(ElevationGridMeshTest, CreaseAngleAndNormalsDecideTheFoldEdge)
{
    const Grid grid{3, 2, 1, 1, {0, 0, 1, 0, 0, 1}};
    struct Case {
        std::string fields;
        bool hard;
    } cases[] = {
        {"", true},                       // creaseAngle 0: every fold is sharp
        {"creaseAngle 0.5", true},        // 0.5 rad is below the fold's 0.785
        {"creaseAngle 1.0", false},       // above it: smooth
        {"creaseAngle 4", false},         // beyond any angle
        {"normalPerVertex FALSE normal Normal { vector [0 1 0, -0.7 0.7 0] }", true},
        {"normalPerVertex FALSE normal Normal { vector [0 1 0, 0 1 0] }", false},
        // Per-vertex normals belong to the grid point: both quads see the same ones at the fold.
        {"normal Normal { vector [0 1 0, 0 1 0, 0 1 0, 0 1 0, 1 0 0, 0 1 0] }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const Converted converted = convertPlaced(grid.text(c.fields));
        expectSound(converted);
        const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        const std::vector<ta::Vec3> vertices = converted.scene.worldVertices(*mesh);
        auto at = [&](int v, int i, int j) { return v >= 0 && v < int(vertices.size()) && near(vertices[v], grid.point(i, j)); };
        int hardEdges = 0;
        bool foldHard = false;
        for (const ta::Scene::Edge& e : converted.scene.edges(*mesh)) {
            hardEdges += e.hard;
            if ((at(e.a, 1, 0) && at(e.b, 1, 1)) || (at(e.a, 1, 1) && at(e.b, 1, 0))) foldHard = e.hard;
        }
        EXPECT_EQ(foldHard, c.hard);
        EXPECT_EQ(hardEdges, c.hard ? 1 : 0);  // edges on the border have one face: never hard
    }
}

TEST(ElevationGridMeshTest, TooFewPointsOrHeightsGiveNoMeshAndAWarning)
{
    const char* cases[] = {
        "ElevationGrid { }",
        "ElevationGrid { xDimension 1 zDimension 3 height [0 0 0] }",
        "ElevationGrid { xDimension 3 zDimension 1 height [0 0 0] }",
        "ElevationGrid { xDimension 3 zDimension 2 height [0 0 0 0 0] }",
        "ElevationGrid { xDimension 2147483647 zDimension 2147483647 height [0 0 0 0] }",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Converted quiet = convertPlaced(text);
        expectSound(quiet);
        EXPECT_TRUE(quiet.scene.ofType("mesh").empty());
        EXPECT_EQ(quiet.run.errors, "");
        const Converted warned = convertPlaced(text, "-w");
        EXPECT_NE(warned.run.errors.find("ElevationGrid"), std::string::npos) << warned.run.errors;
        EXPECT_TRUE(warned.scene.ofType("mesh").empty());
    }
}

// Spacing times index beyond the float range: the vertices stop at the largest float (the
// scene file stays readable), with one warning for the node under -w.
TEST(ElevationGridMeshTest, ComputedPositionsBeyondTheFloatRangeAreClamped)
{
    const std::string grid = "ElevationGrid { xDimension 4 zDimension 2 xSpacing 2e38 zSpacing -3e38 height [0 0 0 0 0 0 0 0] }";
    const Converted converted = convertPlaced(grid, "-w");
    expectSound(converted);
    const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    const std::vector<ta::Vec3> points = converted.scene.vec3s(*mesh, ".vt");
    ASSERT_EQ(points.size(), 8u);
    const double largest = 3.4028234663852886e38;
    EXPECT_DOUBLE_EQ(points[1].x, 2e38f);
    for (int i : {2, 3, 6, 7}) { EXPECT_NEAR(points[i].x, largest, 1e33); }
    for (int i : {4, 5, 6, 7}) { EXPECT_DOUBLE_EQ(points[i].z, -3e38f); }
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = converted.run.errors.find("out of range", at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, 1u) << converted.run.errors;
    EXPECT_NE(converted.run.errors.find("4 computed coordinates"), std::string::npos) << converted.run.errors;
}

}  // namespace
