// Behaviour of the grouping node classes beyond their interface tables: choice of
// the drawn Switch choice and LOD level, transform propagation and inverse
// matrices, and the fields each writes.
#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeAnchor.h"
#include "orrery/nodes/VrmlNodeBillboard.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeCollision.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/nodes/VrmlNodeLOD.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// Uses printFields, so there is no type name or brace and a node with default values gives an
// empty string. At indent 0 each field starts with a newline and four spaces. The tests here
// compare this text, the calls recorded by a RecordingViewer, or the links and matrices that
// accumTrans and inverseMatrix produce.
std::string printed(const VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

// A list of Boxes whose x size tells which one the viewer was asked to draw.
VrmlMFNode boxes(int count)
{
    VrmlMFNode list;
    for (int i = 0; i < count; ++i) {
        auto* box = new VrmlNodeBox(nullptr);
        // Box i gets the size i 1 1, which is the text drawnBox(i) expects; the two functions have
        // to be changed together.
        box->setField("size", VrmlSFVec3f(static_cast<float>(i), 1, 1));
        list.add(box);
    }
    return list;
}

std::string drawnBox(int index)
{
    return "insertBox " + std::to_string(index) + " 1 1\n";
}

// A child node: a Shape holding a default Box, drawn as drawnShape.
VrmlMFNode shapeWithBox()
{
    // The Shape has no appearance, so its drawing contains just the default colour and material
    // calls seen in drawnShape.
    auto* shape = new VrmlNodeShape(nullptr);
    shape->setField("geometry", VrmlSFNode(new VrmlNodeBox(nullptr)));
    return VrmlMFNode(shape);
}

// The space after beginObject is where a name would stand, and this Shape has none. It is a
// std::string so that the group tests can join it to literals with +.
const std::string drawnShape =
    "beginObject \nsetColor 1 1 1 1\nsetMaterialMode 0 0\ninsertBox 2 2 2\nendObject\n";

TEST(SwitchTest, DrawsOnlyTheSelectedChoice)
{
    struct Case {
        int whichChoice;
        std::string drawn;
    };
    // With two choices the valid indices are 0 and 1. The value 2, equal to the count, is the
    // first one past the end and draws nothing, just like -1 and 3.
    const Case cases[] = {{-1, ""}, {0, drawnBox(0)}, {1, drawnBox(1)}, {2, ""}, {3, ""}};
    for (const Case& c : cases) {
        Ref<VrmlNodeSwitch> node(new VrmlNodeSwitch(nullptr));
        node->setField("choice", boxes(2));
        node->setField("whichChoice", VrmlSFInt(c.whichChoice));
        RecordingViewer viewer;
        // Raised by hand so that the last check shows render clears the flag even in the cases
        // where nothing is drawn.
        node->markChanged();
        node->render(&viewer);
        EXPECT_EQ(viewer.text(), c.drawn) << "whichChoice " << c.whichChoice;
        EXPECT_FALSE(node->changedFlag());
    }
}

TEST(SwitchTest, OutOfRangeChoiceIsStillWritten)
{
    Ref<VrmlNodeSwitch> node(new VrmlNodeSwitch(nullptr));
    // No range test is made when the value is set: 3 is stored and written as given although the
    // node has no choices. It is selectedChoice that checks the range and answers null.
    node->setField("whichChoice", VrmlSFInt(3));
    EXPECT_EQ(printed(*node), "\n    whichChoice 3");
    EXPECT_EQ(node->getWhichChoice(), 3);
    EXPECT_EQ(node->selectedChoice(), nullptr);
}

TEST(SwitchTest, AsksOnlyTheSelectedChoiceWhetherItChanged)
{
    Ref<VrmlNodeSwitch> node(new VrmlNodeSwitch(nullptr));
    node->setField("choice", boxes(2));
    node->setField("whichChoice", VrmlSFInt(0));
    node->getChoice()[0]->clearChanged();
    // The changed box is the one not selected, so it must not make the Switch report a change.
    // Raising the flag on box 0, the selected one, does.
    node->getChoice()[1]->markChanged();
    EXPECT_FALSE(node->isChanged());
    node->getChoice()[0]->markChanged();
    EXPECT_TRUE(node->isChanged());
}

TEST(SwitchTest, FloatForWhichChoiceIsRefused)
{
    Ref<VrmlNodeSwitch> node(new VrmlNodeSwitch(nullptr));
    SystemCapture capture;
    node->setField("whichChoice", VrmlSFFloat(1.0f));
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFFloat) for whichChoice field of Switch node (expected SFInt).\n");
    // The refused value is not converted, and whichChoice keeps the -1 it started with.
    EXPECT_EQ(node->getWhichChoice(), -1);
}

// The distance may be negative, since it is used as the viewer's z coordinate.
struct LodCase {
    const char* description;
    int levels;
    std::vector<float> ranges;
    float distance;   // viewer at (0, 0, distance), LOD centred at 0 0 0
    int drawn;
};

class LodTest : public ::testing::TestWithParam<LodCase> {};

TEST_P(LodTest, DrawsTheLevelForTheViewingDistance)
{
    const LodCase& c = GetParam();
    Ref<VrmlNodeLOD> node(new VrmlNodeLOD(nullptr));
    node->setField("level", boxes(c.levels));
    node->setField("range", VrmlMFFloat(c.ranges.size(), c.ranges.data()));
    RecordingViewer viewer;
    // The other coordinates stay at 0, so the distance from the centre is the absolute value of z:
    // a z of -5 is a distance of 5, which is inside a first range of 10.
    viewer.position[2] = c.distance;
    node->render(&viewer);
    EXPECT_EQ(viewer.text(), "getPosition\n" + drawnBox(c.drawn));
    // The flags have to be down on the levels that were not drawn too, since render does not visit
    // those.
    for (std::size_t i = 0; i < node->getLevel().size(); ++i)
        EXPECT_FALSE(node->getLevel()[i]->changedFlag()) << "level " << i;
}

// The level is the index of the first range greater than the distance, or the last level if there
// is none. With {10, 20}, a distance of 10 is not less than 10 and so takes level 1, and 25 takes
// level 2. With four ranges and two levels, 35 would give index 3, which is held to the last
// level, 1. With no ranges the last level is drawn even at distance 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, LodTest,
    ::testing::Values(LodCase{"InsideFirstRange", 3, {10, 20}, 5, 0},
                      LodCase{"OnTheBoundaryTakesTheNext", 3, {10, 20}, 10, 1},
                      LodCase{"BetweenRanges", 3, {10, 20}, 15, 1},
                      LodCase{"BeyondAllRanges", 3, {10, 20}, 25, 2},
                      LodCase{"MoreRangesThanLevels", 2, {10, 20, 30, 40}, 35, 1},
                      LodCase{"NoRangeTakesTheLast", 3, {}, 0, 2},
                      LodCase{"NegativeSideUsesTheDistance", 2, {10}, -5, 0}),
    [](const auto& info) { return std::string(info.param.description); });

TEST(LodTest, WithoutLevelsAsksNothing)
{
    Ref<VrmlNodeLOD> node(new VrmlNodeLOD(nullptr));
    node->markChanged();
    RecordingViewer viewer;
    node->render(&viewer);
    // Not even getPosition is recorded: with no level to choose, the viewer's position is not
    // needed. The changed flag is cleared all the same.
    EXPECT_EQ(viewer.text(), "");
    EXPECT_FALSE(node->changedFlag());
}

TEST(TransformTest, WritesItsFieldsBeforeTheGroupFields)
{
    Ref<VrmlNodeTransform> node(new VrmlNodeTransform(nullptr));
    EXPECT_EQ(printed(*node), "");
    node->setField("translation", VrmlSFVec3f(1, 0, 0));
    node->setField("scale", VrmlSFVec3f(1, 1, 0.99999994f));   // within 1e-7 of the default
    node->setField("bboxCenter", VrmlSFVec3f(0, 2, 0));
    // The scale is missing because this comparison has a tolerance, and the bounding box, a group
    // field, follows the Transform's own translation.
    EXPECT_EQ(printed(*node), "\n    translation 1 0 0\n    bboxCenter 0 2 0");
}

TEST(TransformTest, InverseMatrixUndoesRotationAndScaleOnly)
{
    Ref<VrmlNodeTransform> node(new VrmlNodeTransform(nullptr));
    // Neither translation nor center enters the inverse, so with rotation and scale at their
    // defaults the result is exactly the identity.
    node->setField("translation", VrmlSFVec3f(5, 0, 0));
    node->setField("center", VrmlSFVec3f(1, 2, 3));
    double m[4][4];
    node->inverseMatrix(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) { EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0) << i << "," << j; }

    // A quarter turn about z (axis not normalised) and a scale of 2 with a zero component.
    node->setField("rotation", VrmlSFRotation(0, 0, 2, static_cast<float>(std::numbers::pi / 2)));
    // The zero z scale has no inverse; its row and column come out as zeros instead of the result
    // of a division by zero.
    node->setField("scale", VrmlSFVec3f(2, 2, 0));
    node->inverseMatrix(m);
    // A quarter turn has cosine 0 and sine 1, and undoing the scale of 2 multiplies by 0.5, which
    // gives 0.5 and -0.5 off the diagonal. The comparison is approximate because pi / 2 is rounded
    // to a float.
    const double expected[4][4] = {{0, 0.5, 0, 0}, {-0.5, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) { EXPECT_NEAR(m[i][j], expected[i][j], 1e-6) << i << "," << j; }
}

TEST(TransformTest, NestedInverseStartsFromTheParent)
{
    Ref<VrmlNodeTransform> outer(new VrmlNodeTransform(nullptr));
    auto* inner = new VrmlNodeTransform(nullptr);
    outer->setField("scale", VrmlSFVec3f(2, 4, 8));
    inner->setField("scale", VrmlSFVec3f(0.5f, 0.5f, 0.5f));
    outer->addChildren(VrmlMFNode(inner));
    // Has to come after addChildren: this walk tells each Transform which one encloses it, and
    // inverseMatrix follows that link to the parent.
    outer->accumTrans(nullptr);
    EXPECT_EQ(inner->enclosingTransform(), outer.get());
    double m[4][4];
    inner->inverseMatrix(m);
    // The inner scale of 0.5 is undone by 2, and the outer scales 2, 4 and 8 by 0.5, 0.25 and
    // 0.125. The products are 1, 0.5 and 0.25.
    EXPECT_DOUBLE_EQ(m[0][0], 1.0);
    EXPECT_DOUBLE_EQ(m[1][1], 0.5);
    EXPECT_DOUBLE_EQ(m[2][2], 0.25);
}

TEST(TransformTest, SwitchPassesNoTransformToItsChoices)
{
    Ref<VrmlNodeTransform> outer(new VrmlNodeTransform(nullptr));
    auto* selector = new VrmlNodeSwitch(nullptr);
    auto* inner = new VrmlNodeTransform(nullptr);
    selector->setField("choice", VrmlMFNode(inner));
    selector->setField("whichChoice", VrmlSFInt(0));
    outer->addChildren(VrmlMFNode(selector));
    outer->accumTrans(nullptr);
    // The inner Transform is the selected choice and accumTrans was called on the outer one, yet
    // the link stays null because the walk does not pass through the Switch.
    EXPECT_EQ(inner->enclosingTransform(), nullptr);
}

TEST(TransformTest, RenderGivesTheTransformAroundTheChildren)
{
    Ref<VrmlNodeTransform> node(new VrmlNodeTransform(nullptr));
    node->setName("T");
    node->setField("translation", VrmlSFVec3f(1, 2, 3));
    node->addChildren(shapeWithBox());
    RecordingViewer viewer;
    node->render(&viewer);
    EXPECT_EQ(viewer.text(),
              "beginObject T\n"
              "setTransform 0 0 0 0 0 1 0 1 1 1 0 0 1 0 1 2 3\n" + drawnShape
                  + "unsetTransform 0 0 0 0 0 1 0 1 1 1 0 0 1 0 1 2 3\nendObject\n");
    viewer.clear();
    node->render(&viewer);
    // Nothing changed since the last render, so the object already built is used again and the
    // children are not visited.
    EXPECT_EQ(viewer.text(), "insertReference 1\n");
    // A changed child makes the Transform build its object again.
    node->child(0)->markChanged();
    viewer.clear();
    node->render(&viewer);
    // rfind with position 0 can match at the start alone, so this tests that the text begins with
    // the removal and a new object, whatever follows.
    EXPECT_EQ(viewer.text().rfind("removeObject 1\nbeginObject T\n", 0), 0u) << viewer.text();
}

TEST(BillboardTest, WritesAxisOfRotationUnlessItIsTheDefault)
{
    Ref<VrmlNodeBillboard> node(new VrmlNodeBillboard(nullptr));
    EXPECT_EQ(printed(*node), "");
    // An axis of all zeros is a value in its own right and not the default, so it is written.
    node->setField("axisOfRotation", VrmlSFVec3f(0, 0, 0));
    EXPECT_EQ(printed(*node), "\n    axisOfRotation 0 0 0");
}

TEST(BillboardTest, KeepsItsParentAndIsTheChildrensTransform)
{
    Ref<VrmlNodeTransform> outer(new VrmlNodeTransform(nullptr));
    auto* billboard = new VrmlNodeBillboard(nullptr);
    auto* inner = new VrmlNodeTransform(nullptr);
    billboard->addChildren(VrmlMFNode(inner));
    outer->addChildren(VrmlMFNode(billboard));
    outer->setField("scale", VrmlSFVec3f(2, 2, 2));
    outer->accumTrans(nullptr);
    EXPECT_EQ(billboard->enclosingTransform(), outer.get());
    // The Billboard stands between the two Transforms: it is the link its children get, while it
    // keeps its own link to the outer one.
    EXPECT_EQ(inner->enclosingTransform(), billboard);
    double m[4][4];
    billboard->inverseMatrix(m);
    // The Billboard has no scale of its own, so the 0.5 is the outer scale of 2 undone.
    EXPECT_DOUBLE_EQ(m[0][0], 0.5);
}

TEST(AnchorTest, WritesGroupFieldsFirstAndDrawsChildrenSensitive)
{
    Ref<VrmlNodeAnchor> node(new VrmlNodeAnchor(nullptr));
    node->setName("A");
    // An empty description still counts as set and is written as a pair of quotes.
    node->setField("description", VrmlSFString(""));
    node->setField("url", VrmlMFString("x.wrl"));
    node->setField("bboxSize", VrmlSFVec3f(1, 1, 1));
    // Printed before the children are added, so the text holds fields alone. bboxSize was set last
    // but comes first.
    EXPECT_EQ(printed(*node), "\n    bboxSize 1 1 1\n    description \"\"\n    url \"x.wrl\" ");

    node->addChildren(shapeWithBox());
    RecordingViewer viewer;
    node->render(&viewer);
    // The Anchor is made the sensitive node before its object begins and reset to null after it
    // ends, so the children are drawn inside that span.
    EXPECT_EQ(viewer.text(), "setSensitive A\nbeginObject A\n" + drawnShape + "endObject\nsetSensitive null\n");
}

TEST(CollisionTest, ProxyMustBeAChildNode)
{
    Ref<VrmlNodeCollision> node(new VrmlNodeCollision(nullptr));
    Ref<VrmlNodeMaterial> material(new VrmlNodeMaterial(nullptr));
    SystemCapture capture;
    node->setField("proxy", VrmlSFNode(material.get()));
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFNode) for proxy field of Collision node (expected Child).\n");
    // A Material cannot stand as a child in a group, so it is refused and the proxy stays null.
    // The Shape below is accepted.
    EXPECT_EQ(node->getProxy(), nullptr);

    auto* shape = new VrmlNodeShape(nullptr);
    node->setField("proxy", VrmlSFNode(shape));
    node->setField("collide", VrmlSFBool(false));
    EXPECT_EQ(node->getProxy(), shape);
    // The proxy is written as a whole node after collide, and its text ends with a newline that
    // plain fields do not have.
    EXPECT_EQ(printed(*node), "\n    collide FALSE\n    proxy Shape {  }\n");
}

TEST(CollisionTest, IsChangedAsksTheProxy)
{
    Ref<VrmlNodeCollision> node(new VrmlNodeCollision(nullptr));
    auto* shape = new VrmlNodeShape(nullptr);
    node->setField("proxy", VrmlSFNode(shape));
    // Lowers the flag first, so the next two results depend on the proxy alone; this Collision has
    // no children that could answer.
    shape->clearChanged();
    EXPECT_FALSE(node->isChanged());
    shape->markChanged();
    EXPECT_TRUE(node->isChanged());
}

TEST(InlineTest, WritesBoundingBoxAndUrlButNotItsChildren)
{
    Ref<VrmlNodeInline> node(new VrmlNodeInline(nullptr));
    node->addChildren(shapeWithBox());
    // Makes sure the child was added, so that the empty text below means it was left out and not
    // that it was missing.
    ASSERT_EQ(node->childCount(), 1u);
    EXPECT_EQ(printed(*node), "");
    node->setField("bboxSize", VrmlSFVec3f(2, 2, 2));
    node->setField("url", VrmlMFString("part.wrl"));
    EXPECT_EQ(printed(*node), "\n    bboxSize 2 2 2\n    url \"part.wrl\" ");
}

TEST(InlineTest, CopyDoesNotShareTheLoadedScope)
{
    Ref<VrmlNodeInline> node(new VrmlNodeInline(nullptr));
    node->loadInline(nullptr);   // empty url: marks the load as tried, loads nothing
    EXPECT_TRUE(node->isLoaded());
    EXPECT_EQ(node->loadedScope(), nullptr);
    Ref<VrmlNode> copy(node->cloneSelf());
    // The copy takes over the mark that loading was tried, while its scope is null.
    EXPECT_TRUE(copy->asInline()->isLoaded());
    EXPECT_EQ(copy->asInline()->loadedScope(), nullptr);
}

// A world whose Inline names the world's own file, and a pair of files that
// inline each other: a file is never attached below itself.
TEST(InlineTest, FilesThatInlineThemselvesAreRefused)
{
    // The files need real paths, because each Inline url is relative and is resolved against the
    // directory of the file that contains it. That is why the expected message shows the full
    // path.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "cata_inline_cycle_test";
    std::filesystem::create_directories(dir);
    const std::string self = (dir / "self.wrl").string();
    const std::string first = (dir / "first.wrl").string();
    const std::string second = (dir / "second.wrl").string();
    // Each stream is a temporary that is closed at the end of its statement, so the files are
    // complete on disk before a scene reads them.
    std::ofstream(self) << "#VRML V2.0 utf8\nInline { url \"self.wrl\" }\n";
    std::ofstream(first) << "#VRML V2.0 utf8\nInline { url \"second.wrl\" }\n";
    std::ofstream(second) << "#VRML V2.0 utf8\nInline { url \"first.wrl\" }\n";

    struct Case {
        std::string world;
        std::string refused;
    };
    // In the second case first.wrl loads second.wrl, whose Inline leads back to first.wrl. The
    // file refused is therefore the world itself in both cases, and the message appears once.
    for (const Case& c : {Case{self, self}, Case{first, first}}) {
        // Must exist before the scene does, because the inlines are loaded while the scene is
        // constructed.
        SystemCapture capture;
        VrmlScene scene(c.world.c_str());
        EXPECT_EQ(capture.errors(), "Error: Inline '" + c.refused + "' includes itself; not loaded.\n");
        // world -> Inline (-> Inline) ending in an Inline without children.
        VrmlNode* node = scene.root()->child(0);
        int depth = 0;
        // Goes down through the Inlines that did load. For self.wrl the first Inline is already
        // the refused one and has no children, so depth stays 0. For first.wrl one Inline holds
        // the content of second.wrl, so depth is 1.
        while (node && node->asInline() && node->asInline()->childCount() > 0) {
            node = node->asInline()->child(0);
            ++depth;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(depth, c.world == self ? 0 : 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(GroupingTest, RotationOnAGroupIsNoSuchField)
{
    Ref<VrmlNodeGroup> node(new VrmlNodeGroup(nullptr));
    SystemCapture capture;
    node->setField("rotation", VrmlSFRotation(0, 1, 0, 1));
    // An unknown field name gives a different message from a wrong type: it starts with the node
    // type and has no newline at the end.
    EXPECT_EQ(capture.errors(), "Group::setField: no such field (rotation)");
}

} // namespace
