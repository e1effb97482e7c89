// Helpers for the tests that convert a geometry node with the real program and read the scene
// file back by meaning: the node is placed under one fixed Transform, and what the reader finds
// is compared with the node's VRML97 definition computed in the test.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"

namespace testsupport {

namespace geometry_test {

// The Transform every tested geometry sits under, and its matrix as VRML97 defines it.
inline const char* kPlacement = "Transform { translation 1 2 3 rotation 0 0 1 0.5 children ";
inline ta::Mat4 placement() { return ta::Mat4::translation({1, 2, 3}) * ta::Mat4::axisAngle({0, 0, 1}, 0.5); }

struct Converted {
    ta::ConverterResult run;
    ta::Scene scene;
};

// Converts a world whose one Shape holds `geometry` (a node's text) under the placement.
inline Converted convertPlaced(const std::string& geometry, const std::string& arguments = "")
{
    const std::string world =
        std::string("#VRML V2.0 utf8\n") + kPlacement + "Shape { geometry " + geometry + " } }\n";
    ta::ConverterResult run = ta::runConverter(world, arguments);
    ta::Scene scene(run.scene);
    return {std::move(run), std::move(scene)};
}

// The run ended normally and its scene file is sound for the package and for the reader.
inline void expectSound(const Converted& c)
{
    EXPECT_EQ(c.run.status, 0);
    std::string faults;
    for (const SceneFileViolation& v : checkSceneFile(c.run.scene)) faults += v.message + "\n";
    EXPECT_EQ(faults, "");
    EXPECT_TRUE(c.scene.errors().empty()) << c.scene.errors().front();
}

// Vector area of a polygon: its normal (right-handed in the corner order) times its area.
inline ta::Vec3 vectorArea(const std::vector<ta::Vec3>& polygon)
{
    ta::Vec3 sum;
    for (std::size_t k = 0; k < polygon.size(); ++k) sum = sum + ta::cross(polygon[k], polygon[(k + 1) % polygon.size()]);
    return 0.5 * sum;
}

inline bool near(ta::Vec3 a, ta::Vec3 b, double tolerance = 1e-4) { return ta::length(a - b) <= tolerance; }

// The mesh's faces as world-space polygons in the order of their corners.
inline std::vector<std::vector<ta::Vec3>> worldPolygons(const ta::Scene& scene, const ta::Node& mesh)
{
    const std::vector<ta::Vec3> vertices = scene.worldVertices(mesh);
    std::vector<std::vector<ta::Vec3>> polygons;
    for (const std::vector<int>& loop : scene.faces(mesh)) {
        std::vector<ta::Vec3> polygon;
        for (int v : loop) polygon.push_back(v >= 0 && v < static_cast<int>(vertices.size()) ? vertices[v] : ta::Vec3{1e30, 0, 0});
        polygons.push_back(polygon);
    }
    return polygons;
}

// Where `expected` appears among `actual` as the same corners in the same cyclic order: the
// position in `actual` and the corner of it where `expected` starts; {-1, 0} when nowhere.
struct PolygonMatch {
    int face = -1;
    std::size_t shift = 0;
};
inline PolygonMatch findPolygon(const std::vector<std::vector<ta::Vec3>>& actual, const std::vector<ta::Vec3>& expected)
{
    for (std::size_t f = 0; f < actual.size(); ++f) {
        if (actual[f].size() != expected.size()) continue;
        for (std::size_t shift = 0; shift < expected.size(); ++shift) {
            bool same = true;
            for (std::size_t k = 0; k < expected.size() && same; ++k)
                same = near(actual[f][(k + shift) % expected.size()], expected[k]);
            if (same) return {static_cast<int>(f), shift};
        }
    }
    return {};
}

// Every expected polygon is a face of the mesh, corner for corner and in the same turning
// sense, and the mesh has no other faces.
inline void expectFaces(const ta::Scene& scene, const ta::Node& mesh, const std::vector<std::vector<ta::Vec3>>& expected)
{
    const std::vector<std::vector<ta::Vec3>> actual = worldPolygons(scene, mesh);
    EXPECT_EQ(actual.size(), expected.size());
    for (std::size_t e = 0; e < expected.size(); ++e)
        EXPECT_GE(findPolygon(actual, expected[e]).face, 0) << "expected face " << e << " is missing or wound the other way";
}

inline double totalArea(const std::vector<std::vector<ta::Vec3>>& polygons)
{
    double area = 0;
    for (const auto& polygon : polygons) area += ta::length(vectorArea(polygon));
    return area;
}

// The one node of a type, or a test failure.
inline const ta::Node* onlyOfType(const ta::Scene& scene, const std::string& type)
{
    const std::vector<const ta::Node*> nodes = scene.ofType(type);
    EXPECT_EQ(nodes.size(), 1u) << type;
    return nodes.size() == 1 ? nodes[0] : nullptr;
}

}  // namespace geometry_test

}  // namespace testsupport
