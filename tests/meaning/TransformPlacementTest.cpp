// Transforms checked by meaning: worlds of nested Transforms around one mesh are converted by the
// real program, the scene file is read back with the independent reader, and every vertex's world
// position is compared with VRML's own definition of a Transform, computed here:
//     p' = T * C * R * SR * S * SR^-1 * C^-1 * p
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace {

using ta::Mat4;
using ta::Vec3;

// The axis is not normalised here, and cases pass ones such as 0 0 3. The same four numbers go
// into the world text and into the expected matrix; the angle is in radians. The default angle of
// 0 about Z turns nothing.
struct Rotation {
    double x = 0, y = 0, z = 1, angle = 0;
};

// The defaults describe a Transform that changes nothing, so a case sets just the fields it is
// about. world() still writes all five fields, even for the "no fields" case.
struct TransformFields {
    Vec3 translation;
    Rotation rotation;
    Vec3 scale{1, 1, 1};
    Rotation scaleOrientation;
    Vec3 center;
};

std::string vec(Vec3 v)
{
    std::ostringstream text;
    // Nine significant digits bring a float back unchanged. With the stream's default of six,
    // 1.5707964 would be written as 1.5708, and the program would convert another angle than the
    // one vrmlMatrix() uses.
    text.precision(9);
    text << v.x << ' ' << v.y << ' ' << v.z;
    return text.str();
}

std::string rot(Rotation r)
{
    std::ostringstream text;
    text.precision(9);
    text << r.x << ' ' << r.y << ' ' << r.z << ' ' << r.angle;
    return text.str();
}

Mat4 rotationMatrix(Rotation r) { return Mat4::axisAngle({r.x, r.y, r.z}, r.angle); }

// Turning by the opposite angle about the same axis undoes rotationMatrix(), which gives SR^-1
// without a general matrix inversion.
Mat4 inverseRotation(Rotation r) { return Mat4::axisAngle({r.x, r.y, r.z}, -r.angle); }

// VRML97's Transform matrix.
Mat4 vrmlMatrix(const TransformFields& f)
{
    const Vec3 minusCenter = -1.0 * f.center;
    // The rightmost factor meets the point first: the center moves to the origin, the scale acts
    // along the turned axes, then come the rotation, the way back and the translation. A point at
    // the center therefore only gets the translation: with center 1 2 3 and no translation, the
    // vertex 1 2 3 stays at 1 2 3.
    return Mat4::translation(f.translation) * Mat4::translation(f.center) * rotationMatrix(f.rotation) *
           rotationMatrix(f.scaleOrientation) * Mat4::scaling(f.scale) * inverseRotation(f.scaleOrientation) *
           Mat4::translation(minusCenter);
}

// The first three points are the unit points of the axes, so each shows one column of the linear
// part plus the offset; the others mix the axes. The position in this list is the vertex number,
// and the coordIndex text in world() names 0 to 5, so a change here needs one there too.
const std::vector<Vec3> kPoints = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-0.5, 0.25, 2}, {3, -1, -2}};

std::string world(const std::vector<TransformFields>& nesting)
{
    std::string text = "#VRML V2.0 utf8\n";
    // Each round leaves its "children [" open, so the next Transform, and at last the Shape, lands
    // inside it. The first entry of the list becomes the outermost Transform.
    for (const TransformFields& f : nesting) {
        text += "Transform { translation " + vec(f.translation) + " rotation " + rot(f.rotation) + " scale " +
                vec(f.scale) + " scaleOrientation " + rot(f.scaleOrientation) + " center " + vec(f.center) +
                " children [\n";
    }
    text += "Shape { geometry IndexedFaceSet { coord Coordinate { point [";
    for (const Vec3& p : kPoints) {
        text += ' ';
        text += vec(p);
        // The comma after the last point does no harm, because VRML reads commas as white space.
        text += ',';
    }
    text += " ] } coordIndex [ 0 1 2 -1 3 4 5 -1 ] } }\n";
    // One closing pair for each Transform opened above; an empty nesting would leave the bare
    // Shape.
    for (std::size_t i = 0; i < nesting.size(); ++i) text += "] }\n";
    return text;
}

struct Case {
    const char* label;
    std::vector<TransformFields> nesting;  // outermost first
};

TransformFields rotated(double x, double y, double z, double angle)
{
    TransformFields f;
    f.rotation = {x, y, z, angle};
    return f;
}

// The scale differs on each axis, and neither rotation is about a coordinate axis, so a wrong
// order of the matrix factors shows up as a moved vertex.
TransformFields everyField()
{
    TransformFields f;
    f.translation = {1.5, -2, 0.25};
    f.rotation = {1, 2, 3, 0.7};
    f.scale = {2, 0.5, 1.25};
    f.scaleOrientation = {0.3, -1, 0.2, 0.9};
    f.center = {0.5, 1, -2};
    return f;
}

std::vector<Case> cases()
{
    TransformFields centered = rotated(0, 0, 1, 0.5);
    centered.center = {1, 2, 3};
    centered.scale = {2, 1, 1};
    // An equal scale on all axes commutes with rotations, so SR * S * SR^-1 is just S here and the
    // scaleOrientation must have no effect.
    TransformFields uniformOriented;
    uniformOriented.scale = {3, 3, 3};
    uniformOriented.scaleOrientation = {1, 1, 0, 1};
    // One negative factor mirrors the mesh: -1 * 2 * 1 gives a determinant of -2, which no
    // rotation with positive scales can produce.
    TransformFields negative = rotated(1, 1, 0, 1);
    negative.scale = {-1, 2, 1};
    TransformFields negativeOriented = negative;
    negativeOriented.scaleOrientation = {0, 1, 1, 0.5};
    TransformFields mirrored = everyField();
    mirrored.scale = {-2, 1, 0.5};
    TransformFields flat = rotated(1, 2, 3, 0.7);
    flat.scale = {0, 1, 2};
    TransformFields flatOriented = flat;
    flatOriented.scale = {1, 2, 0};
    flatOriented.scaleOrientation = {0, 0, 1, 0.4};  // turns the collapsed Z axis onto itself
    TransformFields translated;
    translated.translation = {1, 2, 3};
    // The turns of 120 degrees about a diagonal swap whole axes. About 1 1 1, the turn by -120
    // degrees takes x onto z; split into turns about x, then y, then z, it has a quarter turn
    // about y, where the other two angles are not unique. The test compares positions and not
    // angles, so any valid split passes.
    return {
        {"no fields", {TransformFields()}},
        {"translation", {translated}},
        {"about x", {rotated(1, 0, 0, 1.5708)}},
        {"about -y", {rotated(0, -1, 0, 0.5)}},
        {"about z, long axis", {rotated(0, 0, 3, -1)}},
        {"general 1 1 0 1", {rotated(1, 1, 0, 1)}},
        {"general 1 2 3 0.7", {rotated(1, 2, 3, 0.7)}},
        {"general, large angle", {rotated(-1, 0.5, 2, 5.5)}},
        {"120 degrees about 1 1 1", {rotated(1, 1, 1, 2.0943951)}},
        {"-120 degrees about 1 1 1", {rotated(1, 1, 1, -2.0943951)}},
        {"120 degrees about -1 1 -1", {rotated(-1, 1, -1, 2.0943951)}},
        {"near 90 about z, tilted", {rotated(0.001, 0, 1, 1.5707964)}},
        {"near -90 about z, tilted", {rotated(0.2, 0.01, 1, -1.5707)}},
        {"near 90 about z by rx", {rotated(0.0001, 0.0001, 1, 1.5707)}},
        {"center", {centered}},
        {"every field", {everyField()}},
        {"uniform scale, scaleOrientation", {uniformOriented}},
        {"negative scale", {negative}},
        {"negative scale, scaleOrientation", {negativeOriented}},
        {"mirror with every field", {mirrored}},
        {"zero scale", {flat}},
        {"zero scale on a scaleOrientation axis that stays put", {flatOriented}},
        {"nested", {everyField(), rotated(1, 1, 1, 2.0943951), centered, mirrored, rotated(0, 1, 1, 3)}},
    };
}

// Looks at the upper 3x3 part only; the translation is left out. The result sets the size of the
// rounding error to allow for.
double largestLinear(const Mat4& m)
{
    double largest = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) largest = std::fmax(largest, std::fabs(m.m[i][j]));
    return largest;
}

TEST(TransformPlacementTest, EveryVertexLandsWhereVrmlPutsIt)
{
    // The expected positions do not depend on the arguments: each case must land on the same
    // points in all three runs.
    for (const char* arguments : {"", "-a radian", "-a degree"}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.label) + " [" + arguments + "]");
            const ta::ConverterResult run = ta::runConverter(world(c.nesting), arguments);
            // An ASSERT leaves the whole test body, so a failed run also ends the remaining cases;
            // the EXPECT on the vertices below lets them go on.
            ASSERT_EQ(run.status, 0) << run.errors;
            const ta::Scene scene(run.scene);
            ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
            const std::vector<const ta::Node*> meshes = scene.ofType("mesh");
            ASSERT_EQ(meshes.size(), 1u);

            Mat4 expected = Mat4::identity();
            // The nesting is listed outermost first, so multiplying on the right puts the
            // innermost matrix next to the point, where it acts first.
            for (const TransformFields& f : c.nesting) expected = expected * vrmlMatrix(f);
            const std::vector<Vec3> actual = scene.worldVertices(*meshes[0]);
            ASSERT_EQ(actual.size(), kPoints.size());
            for (std::size_t i = 0; i < kPoints.size(); ++i) {
                const Vec3 want = expected.point(kPoints[i]);
                // The tolerance is relative, with a floor of 1e-5 for small values. A vertex near
                // the origin can be the difference of large terms, so the largest matrix entry
                // counts as well: with an entry of 20 and a position of length 3, 2e-4 is allowed.
                const double tolerance = 1e-5 * std::fmax(1.0, std::fmax(ta::length(want), largestLinear(expected)));
                EXPECT_LE(ta::length(actual[i] - want), tolerance)
                    << "vertex " << i << ": got " << vec(actual[i]) << ", VRML gives " << vec(want) << "\n"
                    << run.scene.substr(run.scene.find("createNode transform -n \"root\""));
            }
        }
    }
}

TEST(TransformPlacementTest, ZeroScaleAlongATurnedAxisWritesOnlyFiniteNumbers)
{
    // A scale of zero along a scaleOrientation axis that is no coordinate axis collapses the
    // children along a direction a transform's scale cannot name: the package has no exact
    // form for it. The conversion must still divide by nothing and write plain numbers.
    TransformFields f;
    f.rotation = {1, 2, 3, 0.7};
    f.scale = {0, 1, 2};
    f.scaleOrientation = {1, 1, 0, 0.6};
    // One collapsed axis, then two different pairs of them. Positions are not compared here, only
    // that the run succeeds, the file reads back and its numbers are finite.
    for (Vec3 scale : {Vec3{0, 1, 2}, Vec3{0, 0, 2}, Vec3{1, 0, 0}}) {
        f.scale = scale;
        const ta::ConverterResult run = ta::runConverter(world({f}));
        ASSERT_EQ(run.status, 0) << run.errors;
        // This searches the whole text and not just the numbers, so a node name or comment holding
        // "nan" or "inf" would fail the test too.
        EXPECT_EQ(run.scene.find("nan"), std::string::npos) << run.scene;
        EXPECT_EQ(run.scene.find("inf"), std::string::npos) << run.scene;
        const ta::Scene scene(run.scene);
        EXPECT_TRUE(scene.errors().empty());
    }
}

}  // namespace
