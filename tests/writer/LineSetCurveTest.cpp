// IndexedLineSet through the real program, read back by meaning: one degree-1 curve per
// polyline, through the polyline's points in world space; bad indices skipped with one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/GeometryTestSupport.h"

using namespace testsupport;

namespace {

using namespace geometry_test;
using ta::Vec3;

const std::vector<Vec3> kPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}, {5, 5, 5}};
const char* kCoord = "coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 2, 5 5 5] } ";

// Each curve of the scene as its world points, in the order of creation.
std::vector<std::vector<Vec3>> curves(const Converted& c)
{
    std::vector<std::vector<Vec3>> result;
    for (const ta::Node* node : c.scene.ofType("nurbsCurve")) {
        const ta::Curve curve = c.scene.curve(*node);
        EXPECT_TRUE(curve.wellFormed) << node->name;
        EXPECT_EQ(curve.degree, 1);
        EXPECT_EQ(curve.form, 0);
        EXPECT_EQ(curve.spans + 1, static_cast<int>(curve.points.size()));
        for (std::size_t k = 0; k < curve.knots.size(); ++k) { EXPECT_EQ(curve.knots[k], double(k)); }
        result.push_back(c.scene.worldCurvePoints(*node));
    }
    return result;
}

TEST(LineSetCurveTest, EachPolylineIsACurveThroughItsPointsInWorldSpace)
{
    struct Case {
        const char* coordIndex;
        std::vector<std::vector<int>> polylines;  // expected, as VRML point numbers
        bool skipsIndices;
    } cases[] = {
        {"[0 1 2 -1 3 4]", {{0, 1, 2}, {3, 4}}, false},
        {"[0 1 2 3 -1]", {{0, 1, 2, 3}}, false},                        // a trailing -1 ends nothing more
        {"[0 1 -1 -1 2 0 -1 4]", {{0, 1}, {2, 0}}, false},              // empty and one-point polylines make no curve
        {"[0 9 1 -1 -3 2 3 -1 7 4 -1]", {{0, 1}, {2, 3}}, true},        // 9, -3 and 7 name no point
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.coordIndex);
        const Converted c = convertPlaced(std::string("IndexedLineSet { ") + kCoord + "coordIndex " + test.coordIndex + " }");
        expectSound(c);
        const std::vector<std::vector<Vec3>> found = curves(c);
        ASSERT_EQ(found.size(), test.polylines.size());
        for (std::size_t l = 0; l < found.size(); ++l) {
            ASSERT_EQ(found[l].size(), test.polylines[l].size());
            for (std::size_t k = 0; k < found[l].size(); ++k)
                EXPECT_TRUE(near(found[l][k], placement().point(kPoints[test.polylines[l][k]]), 1e-6)) << l << " " << k;
        }
        // The curves share one transform under the placement, with names unique there.
        std::set<std::string> names, parents;
        for (const ta::Node* node : c.scene.ofType("nurbsCurve")) names.insert(node->name), parents.insert(node->parent);
        EXPECT_EQ(names.size(), found.size());
        EXPECT_EQ(parents.size(), 1u);
        EXPECT_TRUE(c.scene.ofType("mesh").empty());
        // One line for the whole line set, however many indices were bad.
        const std::size_t lines = std::count(c.run.errors.begin(), c.run.errors.end(), '\n');
        EXPECT_EQ(lines, test.skipsIndices ? 1u : 0u) << c.run.errors;
    }
}

TEST(LineSetCurveTest, NothingDrawableWritesNoNodes)
{
    for (const char* text : {"IndexedLineSet { }", "IndexedLineSet { coordIndex [0 1 2] }",
                             "IndexedLineSet { coord Coordinate { point [0 0 0] } coordIndex [0 -1 0] }"}) {
        SCOPED_TRACE(text);
        const Converted c = convertPlaced(text);
        expectSound(c);
        EXPECT_TRUE(c.scene.ofType("nurbsCurve").empty());
        EXPECT_EQ(c.scene.ofType("transform").size(), 2u);  // the root and the placement only
    }
}

TEST(LineSetCurveTest, ColoursAreNotCarriedAndSaySoUnderW)
{
    const std::string text = std::string("IndexedLineSet { ") + kCoord + "coordIndex [0 1] color Color { color [1 0 0] } }";
    EXPECT_EQ(convertPlaced(text).run.errors, "");
    const Converted warned = convertPlaced(text, "-w");
    EXPECT_NE(warned.run.errors.find("IndexedLineSet colours"), std::string::npos) << warned.run.errors;
    EXPECT_EQ(curves(warned).size(), 1u);
}

}  // namespace
