// The walk over the scene graph: written names, paths, the grouping kinds, cycles and depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/VrmlNodeLOD.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "support/WriterTestSupport.h"
#include "writer/SceneWriter.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace {

using namespace writer_test;

// Expected text of a group that has no transform fields of its own: the createNode line under a
// full parent path, followed by the identity values.
std::string groupTransform(const std::string& name, const std::string& parent)
{
    return "createNode transform -n \"" + name + "\" -p \"" + parent + "\";\n" + identityLines();
}

TEST(TraversalTest, UnnamedGroupGetsGeneratedNameKeptOnTheNode)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* group = nodes.make<VrmlNodeGroup>();
    auto* transform = nodes.make<VrmlNodeTransform>("T");
    transform->setField("translation", VrmlSFVec3f(1, 2, 3));
    setChildren(root, {group});
    setChildren(group, {transform});

    const Conversion result = convert(root);
    // The root itself writes nothing; its path only prefixes the parents of its children. The
    // generated name t1 appears both in the group's own line and in the path of the Transform
    // below it.
    EXPECT_EQ(result.scene, groupTransform("t1", "|root") +
                                "createNode transform -n \"T\" -p \"|root|t1\";\n"
                                "\tsetAttr \".t\" -type \"double3\" 1.000000 2.000000 3.000000;\n"
                                "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\t//$$$$\n"
                                "\tsetAttr \".s\" -type \"double3\" 1.000000 1.000000 1.000000;\n");
    // The generated name is stored on the node, so a later visit to the same group finds it there
    // instead of asking for a new one.
    EXPECT_STREQ(group->name(), "t1");
    EXPECT_EQ(result.diagnostics, "");
}

TEST(TraversalTest, NamesAreSanitisedInTheFileButNotOnTheNode)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* a = nodes.make<VrmlNodeGroup>("a-b:c");
    auto* b = nodes.make<VrmlNodeGroup>("x;y$z#");
    setChildren(root, {a});
    setChildren(a, {b});

    const Conversion result = convert(root);
    // Paths are built from the sanitised names, so the child's parent reads |root|a_b_c although
    // the node is still called a-b:c. Using the raw name in one of the two places would leave the
    // child with a parent that was not created.
    EXPECT_EQ(result.scene, groupTransform("a_b_c", "|root") + groupTransform("x_y_z_", "|root|a_b_c"));
    EXPECT_STREQ(a->name(), "a-b:c");
    EXPECT_STREQ(b->name(), "x;y$z#");
}

TEST(TraversalTest, SharedGroupIsWrittenUnderEachParent)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* left = nodes.make<VrmlNodeGroup>("L");
    auto* right = nodes.make<VrmlNodeGroup>("R");
    auto* shared = nodes.make<VrmlNodeGroup>("S");
    auto* leaf = nodes.make<VrmlNodeGroup>();
    setChildren(root, {left, right});
    setChildren(left, {shared});
    setChildren(right, {shared});
    setChildren(shared, {leaf});

    const Conversion result = convert(root);
    // The unnamed leaf is t1 under both places of S: its name is generated on the first visit and
    // reused on the second. The names S and t1 need no suffix, because each stands under a
    // different parent.
    EXPECT_EQ(result.scene, groupTransform("L", "|root") + groupTransform("S", "|root|L") +
                                groupTransform("t1", "|root|L|S") + groupTransform("R", "|root") +
                                groupTransform("S", "|root|R") + groupTransform("t1", "|root|R|S"));
}

TEST(TraversalTest, SwitchChoiceIsConvertedAsItWouldBeAnywhereElse)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* off = nodes.make<VrmlNodeSwitch>("Off");
    auto* on = nodes.make<VrmlNodeSwitch>("On");
    auto* outer = nodes.make<VrmlNodeSwitch>("Outer");
    auto* hidden = nodes.make<VrmlNodeTransform>("Hidden");
    auto* chosen = nodes.make<VrmlNodeTransform>("Chosen");
    auto* other = nodes.make<VrmlNodeTransform>("Other");
    auto* inner = nodes.make<VrmlNodeGroup>("Inner");
    chosen->setField("translation", VrmlSFVec3f(5, 0, 0));  // a chosen Transform keeps its own fields
    setNodeList(off, "choice", {hidden});
    setNodeList(on, "choice", {other, chosen});
    // Index 1 picks Chosen, the second entry. The switch named Off sets no whichChoice, and its
    // child must not appear.
    on->setField("whichChoice", VrmlSFInt(1));
    // A Switch choosing a Switch: the inner one's choice stands in the outer one's place.
    setNodeList(outer, "choice", {on});
    outer->setField("whichChoice", VrmlSFInt(0));
    setChildren(chosen, {inner});
    setChildren(root, {off, outer});

    const Conversion result = convert(root);
    // Neither switch writes a transform of its own, so Chosen hangs directly under |root even
    // though it was reached through two of them.
    EXPECT_EQ(result.scene, "createNode transform -n \"Chosen\" -p \"|root\";\n"
                            "\tsetAttr \".t\" -type \"double3\" 5.000000 0.000000 0.000000;\n"
                            "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\t//$$$$\n"
                            "\tsetAttr \".s\" -type \"double3\" 1.000000 1.000000 1.000000;\n" +
                                groupTransform("Inner", "|root|Chosen"));
}

TEST(TraversalTest, SwitchChoiceOutOfRangeWritesNothing)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* choice = nodes.make<VrmlNodeSwitch>();
    setNodeList(choice, "choice", {nodes.make<VrmlNodeGroup>("G")});
    // The switch holds one choice, so index 0 is its single valid value and 1 is the first index
    // past the end.
    choice->setField("whichChoice", VrmlSFInt(1));
    setChildren(root, {choice});
    EXPECT_EQ(convert(root).scene, "");
}

TEST(TraversalTest, LodKeepsOnlyItsFirstLevelWhereverItStands)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* lodChild = nodes.make<VrmlNodeLOD>("Child");
    auto* choice = nodes.make<VrmlNodeSwitch>();
    auto* lod = nodes.make<VrmlNodeLOD>("Chosen");
    auto* empty = nodes.make<VrmlNodeLOD>("Empty");
    auto* group = nodes.make<VrmlNodeGroup>("G");
    setNodeList(lodChild, "level", {nodes.make<VrmlNodeGroup>("Detailed"), nodes.make<VrmlNodeGroup>("Coarse")});
    setNodeList(lod, "level", {nodes.make<VrmlNodeGroup>("Near"), nodes.make<VrmlNodeGroup>("Far")});
    setNodeList(choice, "choice", {lod});
    choice->setField("whichChoice", VrmlSFInt(0));
    setChildren(group, {empty});
    setChildren(root, {lodChild, choice, group});

    ConvertOptions options;
    options.verbose = true;
    const Conversion result = convert(root, options);
    // Unlike a Switch, an LOD writes its own transform and puts level 0 beneath it. One without
    // levels still writes that transform, as the node Empty shows.
    EXPECT_EQ(result.scene, groupTransform("Child", "|root") + groupTransform("Detailed", "|root|Child") +
                                groupTransform("Chosen", "|root") + groupTransform("Near", "|root|Chosen") +
                                groupTransform("G", "|root") + groupTransform("Empty", "|root|G"));
    // The clevel number runs up over the grouping nodes converted so far and is not a depth: Child
    // is 1, Detailed 2, Chosen 3, Near 4, G 5 and Empty 6, although Empty stands just one group
    // below the root. The switch adds nothing to the count.
    EXPECT_NE(result.diagnostics.find("found LOD Node clevel = 1\nkeeping level 0 of 2\n"), std::string::npos)
        << result.diagnostics;
    EXPECT_NE(result.diagnostics.find("  found LOD Node clevel = 6\n  no levels\n"), std::string::npos)
        << result.diagnostics;
}

TEST(TraversalTest, GroupContainingItselfIsReportedAndNotEnteredAgain)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* loop = nodes.make<VrmlNodeGroup>("loop");
    auto* inner = nodes.make<VrmlNodeTransform>("inner");
    setChildren(root, {loop});
    setChildren(loop, {inner, loop});
    setChildren(inner, {loop});

    const Conversion result = convert(root);
    EXPECT_EQ(result.scene, groupTransform("loop", "|root") +
                                "createNode transform -n \"inner\" -p \"|root|loop\";\n" +
                                "\tsetAttr \".t\" -type \"double3\" 0.000000 0.000000 0.000000;\n"
                                "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\t//$$$$\n"
                                "\tsetAttr \".s\" -type \"double3\" 1.000000 1.000000 1.000000;\n");
    // The cycle is met twice, first through inner and then in loop's own child list, and each
    // meeting reports once. The scene still holds loop and inner one time each.
    EXPECT_EQ(result.diagnostics, "Error: Group node loop contains itself; it is not converted again\n"
                                  "Error: Group node loop contains itself; it is not converted again\n");
    // Break the cycles so that the nodes can be released.
    setChildren(loop, {});
    setChildren(inner, {});
}

TEST(TraversalTest, VeryDeepNestingNeedsNoDeepStack)
{
    // The depth is chosen so that a walk using one stack frame or more per level would be at risk
    // of running out of stack.
    constexpr int kDepth = 30000;
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    VrmlNode* parent = root;
    for (int i = 0; i < kDepth; ++i) {
        auto* group = nodes.make<VrmlNodeGroup>("g");
        setChildren(parent, {group});
        parent = group;
    }
    OutputBuffer out;  // counts the bytes only: the paths make the file quadratic in the depth
    SceneWriter writer(out, ConvertOptions(), nullptr);
    writer.convertChildren(root, "");

    // Level d writes its transform under the path "|root" followed by d-1 times "|g".
    const unsigned long long fixedPart =
        std::string("createNode transform -n \"g\" -p \"\";\n").size() + identityLines().size();
    unsigned long long expected = 0;
    // The path is 5 bytes long at level 1 and 7 at level 2, growing by the two bytes of "|g". Over
    // 30000 levels the paths alone add 150000 + 30000 * 29999 = 900120000 bytes. Equal names need
    // no suffix here, because each group has a different parent.
    for (unsigned long long d = 1; d <= kDepth; ++d) expected += fixedPart + 5 + 2 * (d - 1);
    EXPECT_EQ(out.bytesWritten(), expected);
}

TEST(TraversalTest, VerboseLogOfASmallWorld)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* group = nodes.make<VrmlNodeGroup>();
    auto* transform = nodes.make<VrmlNodeTransform>("Car");
    auto* choice = nodes.make<VrmlNodeSwitch>("Sw");
    auto* viewpoint = nodes.make<VrmlNodeViewpoint>("View");
    auto* navigation = nodes.make<VrmlNodeNavigationInfo>();
    setNodeList(choice, "choice", {nodes.make<VrmlNodeGroup>("A")});
    choice->setField("whichChoice", VrmlSFInt(0));
    setChildren(root, {group, viewpoint, navigation});
    setChildren(group, {transform, choice});

    ConvertOptions options;
    options.verbose = true;
    const Conversion result = convert(root, options);
    // Each level indents by two blanks, and a group's "Node ... has" line is already indented for
    // its children. The switch and the group it chooses both log clevel 3 after Car has taken 2,
    // and the chosen group's path leaves the switch out. The viewpoint and the navigation node are
    // logged without a clevel.
    EXPECT_EQ(result.diagnostics,
              "Node |root has 3 children.\n"
              "child 0\n"
              "Node is Group\n"
              "found Group Node clevel = 1\n"
              "  Node |root|t1 has 2 children.\n"
              "  child 0 with name Car\n"
              "  Node is Transform\n"
              "  Transform Node name Car\n"
              "    Node |root|t1|Car has 0 child.\n"
              "  child 1 with name Sw\n"
              "  Node is Switch\n"
              "  found Switch Node clevel = 3\n"
              "  Choice is = 0\n"
              "  using Node Group\n"
              "  found Group Node clevel = 3\n"
              "    Node |root|t1|A has 0 child.\n"
              "child 1 with name View\n"
              "Node is Viewpoint\n"
              "Viewpoint Node name View\n"
              "child 2\n"
              "Node is NavigationInfo\n"
              "found Navigation Info - no action taken\n");
}

TEST(TraversalTest, VerboseIndentationStopsAt59Blanks)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    VrmlNode* parent = root;
    // At two blanks a level, 40 nested groups would indent the innermost line by 80, well past the
    // limit of 59.
    for (int i = 0; i < 40; ++i) {
        auto* group = nodes.make<VrmlNodeGroup>("g");
        setChildren(parent, {group});
        parent = group;
    }
    ConvertOptions options;
    options.verbose = true;
    const Conversion result = convert(root, options);
    std::istringstream lines(result.diagnostics);
    std::string line;
    std::size_t deepest = 0;
    while (std::getline(lines, line)) deepest = std::max(deepest, line.find_first_not_of(' '));
    // An empty or all-blank log line would make find_first_not_of return npos, the largest size_t,
    // and fail this check too.
    EXPECT_EQ(deepest, 59u);
}

}  // namespace
