// What the geometry nodes write and hand to a viewer: Box and Sphere on the header
// line, exact and near default tests, the IndexedFaceSet texture-index check, the
// Extrusion and Text rules.
#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCone.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeCylinder.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeILineSet.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodePointSet.h"
#include "orrery/nodes/VrmlNodeSphere.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// Uses print, so the text includes the type name and braces as well as the fields. The tests below
// build a node, set its fields through setField, and compare either this text or the calls that
// render leaves in a RecordingViewer.
std::string printed(const VrmlNode& node)
{
    std::ostringstream out;
    node.print(out, 0);
    return out.str();
}

// Lets the index lists be written as braced values in the tests. A -1 ends a face and counts as a
// value like the others.
VrmlMFInt indices(std::vector<std::int32_t> values)
{
    return VrmlMFInt(values.size(), values.data());
}

// Point i lies at (i, 0, 0), so the points can be told apart in the viewer's text: coordinate(3)
// appears there as 0 0 0 1 0 0 2 0 0.
VrmlNodeCoordinate* coordinate(int points)
{
    auto* node = new VrmlNodeCoordinate(nullptr);
    std::vector<float> xyz(static_cast<std::size_t>(points) * 3, 0.0f);
    // Writes the x of each triple; y and z keep the zeros the vector was filled with.
    for (int i = 0; i < points; ++i) xyz[static_cast<std::size_t>(i) * 3] = static_cast<float>(i);
    node->setField("point", VrmlMFVec3f(static_cast<std::size_t>(points), xyz.data()));
    return node;
}

// The pairs are all 0.5 0.5, since the tests depend on how many there are and not on their values.
VrmlNodeTextureCoordinate* textureCoordinate(int points)
{
    auto* node = new VrmlNodeTextureCoordinate(nullptr);
    std::vector<float> uv(static_cast<std::size_t>(points) * 2, 0.5f);
    node->setField("point", VrmlMFVec2f(static_cast<std::size_t>(points), uv.data()));
    return node;
}

TEST(PrimitiveTest, BoxAndSphereWriteTheirFieldOnTheHeaderLine)
{
    Ref<VrmlNodeBox> box(new VrmlNodeBox(nullptr));
    // The spacing is part of the check. With default values both types leave two spaces between
    // the braces, but once a field is written Box keeps two spaces before it and Sphere has one.
    EXPECT_EQ(printed(*box), "Box {  }");
    box->setField("size", VrmlSFVec3f(2, 2, 2.00000005f));
    EXPECT_EQ(printed(*box), "Box {  }");
    box->setField("size", VrmlSFVec3f(1, 2, 3));
    EXPECT_EQ(printed(*box), "Box {  size 1 2 3 }");

    Ref<VrmlNodeSphere> sphere(new VrmlNodeSphere(nullptr));
    EXPECT_EQ(printed(*sphere), "Sphere {  }");
    sphere->setField("radius", VrmlSFFloat(2.5f));
    EXPECT_EQ(printed(*sphere), "Sphere { radius 2.5 }");
}

TEST(PrimitiveTest, ConeAndCylinderCompareExactlyAndWriteInTheirOrder)
{
    Ref<VrmlNodeCone> cone(new VrmlNodeCone(nullptr));
    // The float just below 1 is within 1e-7 of it, but the test is exact.
    cone->setField("bottomRadius", VrmlSFFloat(0.99999994f));
    // The field is written because it differs from 1, yet six significant digits round it to "1"
    // in the text.
    EXPECT_EQ(printed(*cone), "Cone { \n        bottomRadius 1 }");

    Ref<VrmlNodeCylinder> cylinder(new VrmlNodeCylinder(nullptr));
    // Set as radius, top, bottom and written as bottom, top, radius, so the output order belongs
    // to the node and not to the calls.
    cylinder->setField("radius", VrmlSFFloat(3));
    cylinder->setField("top", VrmlSFBool(false));
    cylinder->setField("bottom", VrmlSFBool(false));
    EXPECT_EQ(printed(*cylinder),
              "Cylinder { \n        bottom FALSE\n        top FALSE\n        radius 3 }");
}

TEST(PrimitiveTest, HandTheirValuesToTheViewer)
{
    Ref<VrmlNodeCone> cone(new VrmlNodeCone(nullptr));
    cone->setField("side", VrmlSFBool(false));
    Ref<VrmlNodeCylinder> cylinder(new VrmlNodeCylinder(nullptr));
    cylinder->setField("top", VrmlSFBool(false));
    RecordingViewer viewer;
    cone->render(&viewer);
    cylinder->render(&viewer);
    // Flags are recorded as 1 or 0. The cone's side is its last number and the cylinder's top is
    // its last, so each line ends in the one flag that was switched off.
    EXPECT_EQ(viewer.text(), "insertCone 2 1 1 0\ninsertCylinder 2 1 1 1 0\n");
    // Clearing empties the recorded text but not the cone's viewer object. The unchanged cone is
    // therefore drawn again by reference to object 1, and after markChanged that object is removed
    // before the new one is inserted.
    viewer.clear();
    cone->render(&viewer);
    EXPECT_EQ(viewer.text(), "insertReference 1\n");
    cone->markChanged();
    viewer.clear();
    cone->render(&viewer);
    EXPECT_EQ(viewer.text(), "removeObject 1\ninsertCone 2 1 1 0\n");
}

TEST(IndexedFaceSetTest, TooFewTextureIndicesAreReportedAndDropped)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    faces->setField("coord", VrmlSFNode(coordinate(4)));
    // Eight values, because the two -1 separators are counted. The texture index below has four,
    // and it is this 4 against 8 that is reported.
    faces->setField("coordIndex", indices({0, 1, 2, -1, 0, 2, 3, -1}));
    faces->setField("texCoord", VrmlSFNode(textureCoordinate(3)));
    faces->setField("texCoordIndex", indices({0, 1, 2, -1}));
    // Opened after the fields are set: the shortfall is found in render, when both lists are
    // known, and not in setField.
    SystemCapture capture;
    RecordingViewer viewer;
    faces->render(&viewer);
    EXPECT_EQ(capture.errors(),
              "IndexedFaceSet: not enough texCoordIndex values (there should be at least as many as "
              "coordIndex values).\n"
              "IndexedFaceSet: #coord 4, #coordIndex 8, #texCoord 3, #texCoordIndex 4\n");
    // The shell is still built from its coordinates; just the texture data is missing from the
    // call.
    EXPECT_EQ(viewer.text(),
              "insertShell 199 4 0 0 0 1 0 0 2 0 0 3 0 0 8 0 1 2 -1 0 2 3 -1 data 0 none none 0 none "
              "none 0 none\n");
    // The field itself keeps its four values.
    EXPECT_EQ(faces->getTexCoordIndex().size(), 4u);
}

TEST(IndexedFaceSetTest, EmptyTextureIndexIsNoShortfall)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    faces->setField("coord", VrmlSFNode(coordinate(3)));
    // There is no closing -1, and the viewer receives the three indices as they stand.
    // texCoordIndex is left unset, so its zero values against three coordIndex values must not be
    // reported as too few.
    faces->setField("coordIndex", indices({0, 1, 2}));
    faces->setField("texCoord", VrmlSFNode(textureCoordinate(3)));
    faces->setField("ccw", VrmlSFBool(false));
    faces->setField("solid", VrmlSFBool(false));
    SystemCapture capture;
    RecordingViewer viewer;
    faces->render(&viewer);
    EXPECT_EQ(capture.errors(), "");
    EXPECT_EQ(viewer.text(), "insertShell 194 3 0 0 0 1 0 0 2 0 0 3 0 1 2 data 0 none none 0 none "
                             "none 0 none\n");
}

TEST(IndexedFaceSetTest, WithoutCoordinatesNothingIsBuiltAndPropertiesAreCleared)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    auto* texCoord = textureCoordinate(1);
    // Raises the flag by hand so that the later check on it shows render cleared it.
    texCoord->markChanged();
    faces->setField("texCoord", VrmlSFNode(texCoord));
    faces->setField("coordIndex", indices({0, 1, 2}));
    EXPECT_TRUE(faces->isChanged());
    RecordingViewer viewer;
    faces->render(&viewer);
    EXPECT_EQ(viewer.text(), "");
    // A handle of 0 means no viewer object was made. The changed flags still have to come down, on
    // the texture coordinates as well as on the face set, or isChanged would go on answering true
    // although there is nothing to build.
    EXPECT_EQ(faces->viewerHandle(), 0u);
    EXPECT_FALSE(texCoord->changedFlag());
    EXPECT_FALSE(faces->isChanged());
}

TEST(IndexedFaceSetTest, WritesItsOwnFieldsBeforeTheSharedOnes)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    // Set first but written last: convex and creaseAngle come before colorPerVertex and
    // coordIndex, whatever the order of the calls.
    faces->setField("coordIndex", indices({0, 1, 2}));
    faces->setField("colorPerVertex", VrmlSFBool(false));
    faces->setField("creaseAngle", VrmlSFFloat(0.5f));
    faces->setField("convex", VrmlSFBool(false));
    EXPECT_EQ(printed(*faces), "IndexedFaceSet { \n        convex FALSE\n        creaseAngle 0.5"
                               "\n        colorPerVertex FALSE\n        coordIndex [0, 1, 2 ] }");
}

TEST(IndexedFaceSetTest, CoordinateFieldRefusesOtherNodesButAcceptsProtos)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    Ref<VrmlNodeMaterial> material(new VrmlNodeMaterial(nullptr));
    SystemCapture capture;
    faces->setField("coord", VrmlSFNode(material.get()));
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFNode) for coord field of IndexedFaceSet node (expected Coordinate).\n");
    // The refused Material leaves the field null, as it was.
    EXPECT_EQ(faces->getCoord(), nullptr);

    VrmlNodeDecl* protoDecl = new VrmlNodeDecl("Points");
    // The test's own reference to the declaration, given back by the release at the end.
    protoDecl->retain();
    VrmlNode* instance = protoDecl->makeNode(nullptr);
    // Drops the Material message, so the next check is about the proto instance alone.
    capture.clear();
    faces->setField("coord", VrmlSFNode(instance));
    EXPECT_EQ(capture.errors(), "");
    EXPECT_EQ(faces->getCoord(), instance);
    // Takes the instance out of the face set before the declaration is released.
    faces->setField("coord", VrmlSFNode(nullptr));
    protoDecl->release();
}

TEST(IndexedSetTest, ColorNodeIsAnsweredByFaceSetsAndGridsButNotPointSets)
{
    Ref<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet(nullptr));
    Ref<VrmlNodeILineSet> lines(new VrmlNodeILineSet(nullptr));
    Ref<VrmlNodeElevationGrid> grid(new VrmlNodeElevationGrid(nullptr));
    Ref<VrmlNodePointSet> points(new VrmlNodePointSet(nullptr));
    Ref<VrmlNodeColor> color(new VrmlNodeColor(nullptr));
    // The casts give the braced list a single element type, which four different pointer types
    // would not have.
    for (VrmlNode* node : {static_cast<VrmlNode*>(faces.get()), static_cast<VrmlNode*>(lines.get()),
                           static_cast<VrmlNode*>(grid.get()), static_cast<VrmlNode*>(points.get())}) {
        EXPECT_EQ(node->asGeometry()->colorNode(), nullptr);
        node->setField("color", VrmlSFNode(color.get()));
    }
    EXPECT_EQ(faces->colorNode(), color.get());
    EXPECT_EQ(lines->colorNode(), color.get());
    EXPECT_EQ(grid->colorNode(), color.get());
    // The point set is given the same colour through the same field, but its colorNode still
    // answers null, unlike the other three.
    EXPECT_EQ(points->colorNode(), nullptr);
}

TEST(ElevationGridTest, DefaultSpacingIsOneAndNotWritten)
{
    Ref<VrmlNodeElevationGrid> grid(new VrmlNodeElevationGrid(nullptr));
    grid->setField("xDimension", VrmlSFInt(2));
    grid->setField("zDimension", VrmlSFInt(1));
    // Two heights, for a grid of 2 by 1 points.
    const float heights[] = {0.5f, 1.5f};
    grid->setField("height", VrmlMFFloat(2, heights));
    grid->setField("solid", VrmlSFBool(false));
    EXPECT_EQ(grid->getXSpacing(), 1.0f);
    EXPECT_EQ(grid->getZSpacing(), 1.0f);
    EXPECT_EQ(printed(*grid), "ElevationGrid { \n        solid FALSE\n        height [0.5, 1.5 ]"
                              "\n        xDimension 2\n        zDimension 1 }");
    RecordingViewer viewer;
    grid->render(&viewer);
    // The spacings are left out of the written text but still reach the viewer, as the 1 1 after
    // the heights.
    EXPECT_EQ(viewer.text(), "insertElevationGrid 193 2 1 0.5 1.5 1 1 none none none\n");
}

TEST(ExtrusionTest, DefaultIsTheClosedSquareAndListsAreAlwaysWritten)
{
    Ref<VrmlNodeExtrusion> extrusion(new VrmlNodeExtrusion(nullptr));
    // A square takes five points here because the last one repeats the first, 1 1, to close the
    // outline.
    EXPECT_EQ(extrusion->getCrossSection().size(), 5u);
    extrusion->setField("endCap", VrmlSFBool(false));
    EXPECT_EQ(printed(*extrusion),
              "Extrusion { \n        endCap FALSE\n        crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1 ]"
              "\n        orientation 0 0 1 0\n        scale 1 1\n        spine [0 0 0, 0 1 0 ] }");
    RecordingViewer viewer;
    extrusion->render(&viewer);
    // Each list is recorded with its count in front: 1 orientation, 1 scale, 5 cross-section
    // points and 2 spine points.
    EXPECT_EQ(viewer.text(), "insertExtrusion 15 1 0 0 1 0 1 1 1 5 1 1 1 -1 -1 -1 -1 1 1 1 2 0 0 0 0 1 0\n");
}

TEST(ExtrusionTest, OnePointSpineBuildsNothing)
{
    Ref<VrmlNodeExtrusion> extrusion(new VrmlNodeExtrusion(nullptr));
    // The three numbers are the coordinates of one point. An extrusion needs at least two spine
    // points to sweep between, so the viewer is not called.
    extrusion->setField("spine", VrmlMFVec3f(0, 0, 0));
    RecordingViewer viewer;
    extrusion->render(&viewer);
    EXPECT_EQ(viewer.text(), "");
}

TEST(TextTest, JustificationComesFromTheFirstTwoWords)
{
    struct Case {
        std::vector<std::string> justify;
        std::string pair;
    };
    // The first word gives the first number and the second word the second. BEGIN and FIRST are 1,
    // MIDDLE is 0, END is -1, and a word that is not given counts as 1. So {"END"} becomes "-1 1",
    // and in {"BEGIN", "MIDDLE", "END"} the third word has no effect, which leaves "1 0".
    const Case cases[] = {
        {{"MIDDLE", "END"}, "0 -1"}, {{"FIRST"}, "1 1"}, {{"END"}, "-1 1"},
        {{"BEGIN", "MIDDLE", "END"}, "1 0"}, {{}, "1 1"},
    };
    for (const Case& c : cases) {
        Ref<VrmlNodeText> text(new VrmlNodeText(nullptr));
        auto* style = new VrmlNodeFontStyle(nullptr);
        // The case is const, so the words are copied into a temporary for the constructor.
        style->setField("justify", VrmlMFString(std::vector<std::string>(c.justify)));
        style->setField("size", VrmlSFFloat(3));
        text->setField("fontStyle", VrmlSFNode(style));
        text->setField("string", VrmlMFString("hello"));
        RecordingViewer viewer;
        text->render(&viewer);
        // The pair comes first in the call, followed by the style's size of 3.
        EXPECT_EQ(viewer.text(), "insertText " + c.pair + " 3 1 hello\n");
    }
}

TEST(TextTest, WithoutStringsNothingIsBuilt)
{
    Ref<VrmlNodeText> text(new VrmlNodeText(nullptr));
    RecordingViewer viewer;
    text->render(&viewer);
    EXPECT_EQ(viewer.text(), "");
}

} // namespace
