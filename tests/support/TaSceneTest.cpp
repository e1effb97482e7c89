// The scene-file reader used by the meaning checks must itself read the package's rules right:
// rotate orders, pivots, shear, units, the hierarchy by bare names and paths, faces through edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ConverterProcess.h"
#include "support/TaScene.h"

namespace testsupport {

namespace {

// Prefixes most scenes below. It sets the angle unit to degrees, so the .r, .ro and .ca tests can
// write plain degree values; the radian test writes its own currentUnit line. The trailing newline
// lets a statement be appended directly.
const char* kHeader = "requires tarn \"7.0\";\ncurrentUnit -l centimeter -a degree -t film;\n";

// Compares component by component with an absolute tolerance, because a 90 degree turn computed
// through sine and cosine leaves residues near 1e-16 where the exact answer is 0. The checks are
// non-fatal, so one call can report all three components.
void expectNear(ta::Vec3 actual, ta::Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST(TaSceneTest, RotateOrderPivotsAndShearFollowThePackage)
{
    // The attributes name no node, so they land on the node created last, A. The point is in A's
    // local space and the expected value is in world space; root carries no attributes and so adds
    // nothing.
    struct Case {
        const char* attributes;
        ta::Vec3 point;
        ta::Vec3 expected;
    };
    // The points are chosen so that a wrong order gives another answer. In the xzy case, X goes to
    // Y under Rz and stays there under Ry, while xyz order would end at (0, 0, -1). For the rotate
    // pivot, (2,0,0) less the pivot is (1,0,0), turns to (0,1,0), and adding the pivot back gives
    // (1,1,0). For the scale pivot, x is 1 + 2 * (2 - 1) = 3. In the last case x is 1 * 2 + 1 = 3;
    // translating first would give 4.
    const Case cases[] = {
        // xyz (default): Rx first, then Ry: Y -> Z -> X.
        {"setAttr \".r\" -type \"double3\" 90 90 0;", {0, 1, 0}, {1, 0, 0}},
        // yxz: Ry first (Y stays), then Rx: Y -> Z.
        {"setAttr \".r\" -type \"double3\" 90 90 0;\nsetAttr \".ro\" 4;", {0, 1, 0}, {0, 0, 1}},
        // xzy: Rx, then Rz, then Ry.
        {"setAttr \".r\" -type \"double3\" 0 90 90;\nsetAttr \".ro\" 3;", {1, 0, 0}, {0, 1, 0}},
        // A rotate pivot keeps its point in place.
        {"setAttr \".r\" -type \"double3\" 0 0 90;\nsetAttr \".rp\" -type \"double3\" 1 0 0;", {2, 0, 0}, {1, 1, 0}},
        // A scale pivot likewise.
        {"setAttr \".s\" -type \"double3\" 2 2 2;\nsetAttr \".sp\" -type \"double3\" 1 0 0;", {2, 0, 0}, {3, 0, 0}},
        // Shear xy moves x by y.
        {"setAttr \".sh\" -type \"double3\" 1 0 0;", {0, 1, 0}, {1, 1, 0}},
        // Translation after everything else.
        {"setAttr \".t\" -type \"double3\" 1 2 3;\nsetAttr \".s\" -type \"double3\" 2 1 1;", {1, 1, 1}, {3, 3, 4}},
    };
    for (const Case& c : cases) {
        // Failures inside expectNear are reported at the helper's own lines, so the trace is what
        // tells which case was running.
        SCOPED_TRACE(c.attributes);
        const ta::Scene scene(std::string(kHeader) + "createNode transform -n \"root\";\n"
                              "createNode transform -n \"A\" -p \"|root\";\n" + c.attributes + "\n");
        // Stops before byPath is dereferenced on a scene that did not read properly. The streamed
        // message is evaluated only when the assertion fails, so front() is never called on an
        // empty list.
        ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
        expectNear(scene.worldMatrix(*scene.byPath("|root|A")).point(c.point), c.expected);
    }
}

TEST(TaSceneTest, RadianUnitAndNestedTransforms)
{
    // The angle is pi/2 in radians; taken as degrees it would barely turn the point. The comment
    // after the last statement must also be skipped without a fault.
    const ta::Scene scene("currentUnit -l centimeter -a radian -t film;\n"
                          "createNode transform -n \"root\";\n"
                          "createNode transform -n \"A\" -p \"|root\";\n"
                          "\tsetAttr \".t\" -type \"double3\" 10 0 0;\n"
                          "createNode transform -n \"B\" -p \"|root|A\";\n"
                          "\tsetAttr \".r\" -type \"double3\" 0 0 1.5707963267948966;\t//$$$$\n");
    ASSERT_TRUE(scene.errors().empty());
    // B turns (1,0,0) to (0,1,0), then A moves it to (10,1,0). Multiplying the matrices in the
    // opposite order would give (0,11,0), so this also fixes root-first composition.
    expectNear(scene.worldMatrix(*scene.byPath("|root|A|B")).point({1, 0, 0}), {10, 1, 0});
}

TEST(TaSceneTest, MeshFacesWalkTheirEdgesAndJoinTheirShadingGroup)
{
    // A unit square in the XZ plane as two triangles sharing the diagonal, under a transform
    // that doubles X: area 2.
    const ta::Scene scene(std::string(kHeader) +
                          "createNode transform -n \"root\";\n"
                          "createNode transform -n \"SXX1\" -p \"|root\";\n"
                          "\tsetAttr \".s\" -type \"double3\" 2 1 1;\n"
                          "createNode mesh -n \"S\" -p \"SXX1\";\n"
                          "\tsetAttr -s 4 \".vt[0:3]\"\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 0 1\n\t\t0 0 1;\n"
                          "\tsetAttr -s 5 \".ed[0:4]\" -type \"long3\"\n\t\t0 1 1\n\t\t1 2 1\n\t\t2 0 1\n\t\t2 3 1\n\t\t3 0 1;\n"
                          "\tsetAttr -s 2 \".fc[0:1]\" -type \"polyFaces\"\n\t\tf\t3 0 1 2\n\t\tf\t3 -3 3 4\tfc\t3 0 0 0\n\t\t;\n"
                          "sets -e -forceElement Mat1SG |root|SXX1|S;\n");
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    const ta::Node* mesh = scene.byName("S");
    ASSERT_NE(mesh, nullptr);
    const auto faces = scene.faces(*mesh);
    // The second face carries an fc colour record after its f record; it belongs to that face and
    // must not be counted as a third one.
    ASSERT_EQ(faces.size(), 2u);
    // A negative entry -n means edge n - 1 walked backwards. Here -3 is edge 2, stored as 2 to 0
    // and so walked 0 to 2; entries 3 and 4 then go 2 to 3 and 3 to 0, which gives the loop 0, 2,
    // 3.
    EXPECT_EQ(faces[1], (std::vector<int>{0, 2, 3}));
    // Each triangle covers 0.5 in local space and 1 once X is doubled. A result of 1 in total
    // would mean the parent's scale was left out.
    EXPECT_NEAR(scene.worldArea(*mesh), 2.0, 1e-12);
    EXPECT_EQ(scene.shadingGroupOf(*mesh), "Mat1SG");
}

TEST(TaSceneTest, NamesCreatedTwiceAndAmbiguousReferencesAreFaults)
{
    const ta::Scene scene(std::string(kHeader) +
                          "createNode transform -n \"root\";\n"
                          "createNode transform -n \"A\" -p \"|root\";\n"
                          "createNode transform -n \"A\" -p \"|root\";\n"
                          "createNode mesh -n \"M\" -p \"A\";\n");
    // The exact count matters: the second A must still be registered under its name, or the bare
    // parent "A" would be unambiguous and just one fault would remain.
    EXPECT_EQ(scene.errors().size(), 2u);  // created twice; parent ambiguous
}

TEST(TaSceneTest, CamerasAndLightsLookAlongMinusZAndShineOnlyWhenConnectedAndVisible)
{
    // The two lights swap reference styles: one gives its shape by path and its transform by bare
    // name, the other the reverse. Connections must be matched by node, not by the text as
    // written.
    const ta::Scene scene(std::string(kHeader) +
                          "createNode transform -n \"root\";\n"
                          "createNode transform -n \"C\" -p \"|root\";\n"
                          "\tsetAttr \".t\" -type \"double3\" 1 2 3;\n"
                          "\tsetAttr \".r\" -type \"double3\" 0 90 0;\n"
                          "createNode camera -n \"CShape\" -p \"|root|C\";\n"
                          "\tsetAttr \".fl\" 12;\n"
                          "createNode transform -n \"L\" -p \"|root\";\n"
                          "\tsetAttr \".r\" -type \"double3\" -90 0 0;\n"
                          "createNode spotLight -n \"LShape\" -p \"|root|L\";\n"
                          "\tsetAttr \".ca\" 30;\n"
                          "\tsetAttr \".de\" 2;\n"
                          "createNode transform -n \"H\" -p \"|root\";\n"
                          "\tsetAttr \".v\" no;\n"
                          "createNode transform -n \"P\" -p \"|root|H\";\n"
                          "createNode pointLight -n \"PShape\" -p \"|root|H|P\";\n"
                          "connectAttr \"|root|L|LShape.ltd\" \":lightList1.l\" -na;\n"
                          "connectAttr \"L.iog\" \":defaultLightSet.dsm\" -na;\n"
                          "connectAttr \"PShape.ltd\" \":lightList1.l\" -na;\n"
                          "connectAttr \"|root|H|P.iog\" \":defaultLightSet.dsm\" -na;\n");
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    const auto cameras = scene.cameras();
    ASSERT_EQ(cameras.size(), 1u);
    expectNear(cameras[0].position, {1, 2, 3});
    expectNear(cameras[0].viewDirection, {-1, 0, 0});  // -Z turned 90 degrees about Y
    expectNear(cameras[0].up, {0, 1, 0});
    // The film back of 0.94488 in is about 24 mm, and the angle is twice the arctangent of its
    // height over twice the focal length. With .fl 12 that is 24 / 24, about 90 degrees.
    EXPECT_NEAR(cameras[0].verticalAngle, 2 * std::atan(0.94488 * 25.4 / 24), 1e-12);
    const auto lights = scene.lights();
    // The hidden light is still listed; visibility affects shines(), not membership of the result.
    // The order is file order, so the spot light comes first.
    ASSERT_EQ(lights.size(), 2u);
    // Turning -Z by -90 degrees about X points it straight down.
    expectNear(lights[0].direction, {0, -1, 0});
    // The file's 30 degrees is the whole cone, not half of it, and comes back in radians as pi /
    // 6.
    EXPECT_NEAR(lights[0].coneAngle, std::acos(-1.0) / 6, 1e-12);
    EXPECT_EQ(lights[0].decay, 2);
    EXPECT_TRUE(lights[0].shines());
    // Both connections are confirmed first, so the false result below can come from nothing but
    // the hidden ancestor H.
    EXPECT_TRUE(lights[1].onLightList && lights[1].inDefaultLightSet);
    EXPECT_FALSE(lights[1].shines());  // an ancestor is hidden
}

}  // namespace

namespace {

TEST(TaSceneTest, ReadsTheConvertersOwnOutput)
{
    // Runs the real converter on one triangle under a translation, tying the reader to actual
    // output as well as to the handwritten scenes.
    const ta::ConverterResult run = ta::runConverter(
        "#VRML V2.0 utf8\n"
        "Transform { translation 1 2 3 children Shape { geometry IndexedFaceSet {\n"
        "  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } } }\n");
    // A failed run ends the test here, showing the converter's own messages instead of confusing
    // faults from reading its scene text.
    ASSERT_EQ(run.status, 0) << run.errors;
    const ta::Scene scene(run.scene);
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    const auto meshes = scene.ofType("mesh");
    ASSERT_EQ(meshes.size(), 1u);
    const auto vertices = scene.worldVertices(*meshes[0]);
    ASSERT_EQ(vertices.size(), 3u);
    // The third point (0,1,0) moved by (1,2,3). Checking in world space keeps the test independent
    // of whether the offset sits in the vertices or in a transform.
    expectNear(vertices[2], {1, 3, 3});
    EXPECT_NEAR(scene.worldArea(*meshes[0]), 0.5, 1e-9);
}

TEST(TaSceneTest, CurvesReadWithTheirCountsKnotsAndWorldPoints)
{
    // The .cc words begin with degree 1, 2 spans and form 0 (open). Further on, a count of 3
    // precedes the knots 0 1 2, and another count of 3 precedes the three points.
    const std::string text = std::string(kHeader) +
                             "createNode transform -n \"t\";\n"
                             "setAttr \".t\" -type \"double3\" 0 0 5;\n"
                             "createNode nurbsCurve -n \"c\" -p \"t\";\n"
                             "\tsetAttr \".cc\" -type \"nurbsCurve\"\n\t\t1 2 0 no 3\n\t\t3 0 1 2\n\t\t3\n"
                             "\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t;\n";
    const ta::Scene scene(text);
    ASSERT_TRUE(scene.errors().empty());
    const ta::Node* node = scene.find("c");
    ASSERT_NE(node, nullptr);
    const ta::Curve curve = scene.curve(*node);
    EXPECT_TRUE(curve.wellFormed);
    EXPECT_EQ(curve.degree, 1);
    EXPECT_EQ(curve.spans, 2);
    EXPECT_EQ(curve.knots, (std::vector<double>{0, 1, 2}));
    const std::vector<ta::Vec3> points = scene.worldCurvePoints(*node);
    ASSERT_EQ(points.size(), 3u);
    // The parent transform's .t of (0,0,5) is added to the last control point (1,1,0).
    expectNear(points[2], {1, 1, 5});
    // A point short of its count is not well formed.
    const ta::Scene shortScene(text.substr(0, text.find("\t\t1 1 0")) + "\t\t;\n");
    // The cut text still ends its statement with a semicolon, so the node exists and can be found;
    // its point count says 3 but two points follow.
    ASSERT_NE(shortScene.find("c"), nullptr);
    EXPECT_FALSE(shortScene.curve(*shortScene.find("c")).wellFormed);
}

// A node placed again with `parent -add` is one node at several paths: each place has the
// world matrix of its own path and its own membership; what is created under the node, or set
// on it, later shows at every place.
TEST(TaSceneTest, InstancesHaveAPlaceForEveryPath)
{
    // The order of statements is part of the test. Late is created after B's place exists, so it
    // has to be added there as well; C's place is made after Late, so it has to take over a
    // subtree that is already complete.
    const ta::Scene scene(std::string(kHeader) +
                          "createNode transform -n \"root\";\n"
                          "createNode transform -n \"A\" -p \"|root\";\n"
                          "setAttr \".t\" -type \"double3\" 1 0 0;\n"
                          "createNode transform -n \"Part\" -p \"|root|A\";\n"
                          "createNode mesh -n \"PartShape\" -p \"|root|A|Part\";\n"
                          "setAttr -s 1 \".vt[0:0]\" 0 0 0;\n"
                          "createNode transform -n \"B\" -p \"|root\";\n"
                          "setAttr \".t\" -type \"double3\" 0 5 0;\n"
                          "parent -s -nc -r -add \"|root|A|Part\" \"|root|B\";\n"
                          "setAttr \"|root|B|Part.t\" -type \"double3\" 0 0 2;\n"
                          "createNode transform -n \"Late\" -p \"|root|A|Part\";\n"
                          "createNode transform -n \"C\" -p \"|root\";\n"
                          "parent -s -nc -r -add \"|root|A|Part\" \"|root|C\";\n"
                          "sets -e -forceElement initialShadingGroup |root|B|Part|PartShape |root|C|Part|PartShape;\n");
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    const ta::Node* first = scene.byPath("|root|A|Part|PartShape");
    const ta::Node* second = scene.byPath("|root|B|Part|PartShape");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(scene.sameNode(first, second));
    // One mesh was created, but ofType lists places: one each under A, B and C.
    EXPECT_EQ(scene.ofType("mesh").size(), 3u);
    // The translate set through the second path belongs to the one node.
    expectNear(scene.worldVertices(*first).at(0), {1, 0, 2});
    // B's own (0,5,0) plus the shared (0,0,2); the first place has A's (1,0,0) plus the same
    // shared part.
    expectNear(scene.worldVertices(*second).at(0), {0, 5, 2});
    // Membership is kept per place: the sets statement names the paths under B and C, so the place
    // under A stays without a group.
    EXPECT_EQ(scene.shadingGroupOf(*first), "");
    EXPECT_EQ(scene.shadingGroupOf(*second), "initialShadingGroup");
    // One `sets` line can name several members: each joins.
    EXPECT_EQ(scene.shadingGroupOf(*scene.byPath("|root|C|Part|PartShape")), "initialShadingGroup");
    EXPECT_NE(scene.byPath("|root|B|Part|Late"), nullptr);
    // The bare name still names the node, at the path it was created at.
    EXPECT_EQ(scene.byName("PartShape"), first);
}

TEST(TaSceneTest, InstancesThatCannotBeAreReported)
{
    const std::string start = std::string(kHeader) + "createNode transform -n \"root\";\n"
                              "createNode transform -n \"A\" -p \"|root\";\n"
                              "createNode transform -n \"B\" -p \"|root|A\";\n";
    // Placing A under its own child B would make the hierarchy a cycle.
    EXPECT_FALSE(ta::Scene(start + "parent -s -nc -r -add \"|root|A\" \"|root|A|B\";\n").errors().empty());
    // B already stands directly under A, so this place would repeat an existing path.
    EXPECT_FALSE(ta::Scene(start + "parent -s -nc -r -add \"|root|A|B\" \"|root|A\";\n").errors().empty());
    // No node has the path |root|C, so there is nothing to place.
    EXPECT_FALSE(ta::Scene(start + "parent -s -nc -r -add \"|root|C\" \"|root\";\n").errors().empty());
}

}  // namespace

}  // namespace testsupport
