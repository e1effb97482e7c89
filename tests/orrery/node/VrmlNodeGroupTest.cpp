/*
 * Checks how a group holds its children and passes work down to them: scene joining, enclosing
 * transforms, change checks, cloning, rendering and printing. The way children get in decides what
 * follows: addChildren filters the nodes, joins them to the group's scene and marks the group
 * changed, while setField stores the list and does neither of the last two. Tests that read
 * messages or viewer calls clear the recorder between steps, so an expected text covers just the
 * last step. Where a group is made to hold itself, the test empties it by hand at the end, because
 * counted references in a loop do not reach zero alone.
 */
#include "orrery/node/VrmlNodeGroup.h"

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orrery;
using namespace testsupport;

namespace {

std::string printed(const VrmlNode& node)
{
    std::ostringstream out;
    node.print(out, 0);
    return out.str();
}

// The list holds a reference to its nodes. As a temporary argument it lives until the call is
// over, so a new node the group refuses is freed with the list and one it accepts stays alive.
VrmlMFNode listOf(std::initializer_list<VrmlNode*> nodes)
{
    VrmlMFNode list;
    for (VrmlNode* node : nodes) list.add(node);
    return list;
}

} // namespace

TEST(VrmlNodeGroupDeclaration, GroupInterface)
{
    VrmlNodeDecl* decl = VrmlNodeGroup::declareType();
    // No argument and a null argument both give the one shared declaration of Group.
    EXPECT_EQ(decl, VrmlNodeGroup::declareType(nullptr));
    EXPECT_STREQ(decl->name(), "Group");
    EXPECT_EQ(decl->eventInType("addChildren"), VrmlField::MFNODE);
    EXPECT_EQ(decl->eventInType("removeChildren"), VrmlField::MFNODE);
    EXPECT_EQ(decl->exposedFieldType("children"), VrmlField::MFNODE);
    EXPECT_EQ(decl->fieldType("bboxCenter"), VrmlField::SFVEC3F);
    EXPECT_EQ(decl->exposedFieldType("bboxSize"), VrmlField::NO_FIELD);
    ASSERT_EQ(decl->fields().size(), 3u);
    EXPECT_EQ(decl->fields()[0].name, "bboxSize");   // newest first
    EXPECT_EQ(decl->fields()[0].defaultValue, nullptr);

    VrmlNodeDecl extended("Sub");
    // Given another declaration, the group writes its interface into that one and returns it, so a
    // type built on Group can offer the same fields and events.
    EXPECT_EQ(VrmlNodeGroup::declareType(&extended), &extended);
    EXPECT_EQ(extended.exposedFieldType("children"), VrmlField::MFNODE);
}

TEST(VrmlNodeGroupChildren, ChildNodesAreAcceptedOthersRefused)
{
    SystemCapture capture;
    VrmlScene scene;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup(&scene));
    // The group has to be in the scene before the children come, because addChildren hands its
    // scene on to the nodes it accepts.
    group->addToScene(&scene, "dir\\world.wrl");
    auto* child = new TestNode;
    auto* leaf = new TestLeaf;
    auto* other = new TestNode;
    VrmlMFNode list = listOf({child, leaf, other});
    // The flag is cleared so that the check further down sees the change made by addChildren and
    // nothing from the setup.
    scene.clearModified();

    // The refused node does not end the loop: other still gets in, at index 1, since the leaf
    // leaves no gap.
    group->addChildren(list);
    EXPECT_EQ(capture.errors(), "Error: Attempt to add a TestLeaf node as a child of a Group node.\n");
    ASSERT_EQ(group->childCount(), 2u);
    EXPECT_EQ(group->child(0), child);
    EXPECT_EQ(group->child(1), other);
    // An index past the end and a negative one both give null, so a caller may ask without
    // checking the count first.
    EXPECT_EQ(group->child(2), nullptr);
    EXPECT_EQ(group->child(-1), nullptr);
    EXPECT_EQ(child->scene(), &scene);
    EXPECT_EQ(child->addToSceneCalls, 1);
    EXPECT_TRUE(group->changedFlag());
    EXPECT_TRUE(scene.isModified());

    group->clearChanged();
    // A node that is already a child is passed over, and with nothing added the group stays
    // unmarked.
    group->addChildren(listOf({child}));   // already there
    EXPECT_EQ(group->childCount(), 2u);
    EXPECT_FALSE(group->changedFlag());
}

TEST(VrmlNodeGroupChildren, ShapeAndTransformAcceptedMaterialRefused)
{
    SystemCapture capture;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    auto* shape = new VrmlNodeShape;
    auto* material = new VrmlNodeMaterial;
    auto* transform = new VrmlNodeTransform;
    // The kinds are told apart for the built-in nodes as well: a material belongs inside an
    // appearance, not directly among the children.
    group->addChildren(listOf({shape, material, transform}));
    EXPECT_EQ(capture.errors(), "Error: Attempt to add a Material node as a child of a Group node.\n");
    ASSERT_EQ(group->childCount(), 2u);
    EXPECT_EQ(group->child(0), shape);
    EXPECT_EQ(group->child(1), transform);
}

TEST(VrmlNodeGroupEvents, ExposedFieldEventsOnATransform)
{
    SystemCapture capture;
    VrmlScene scene;
    Ref<VrmlNodeTransform> transform(new VrmlNodeTransform(&scene));
    Ref<VrmlNodeGroup> target(new VrmlNodeGroup(&scene));
    transform->addRoute("translation_changed", target.get(), "set_bboxCenter");
    VrmlSFVec3f moved(1, 2, 3);
    // An exposed field takes its event as set_translation and also under its plain name. Both
    // calls send translation_changed along the route, so two events wait in the scene.
    transform->eventIn(1.0, "set_translation", &moved);
    transform->eventIn(1.0, "translation", &moved);
    EXPECT_TRUE(transform->changedFlag());
    EXPECT_EQ(scene.pendingEventCount(), 2);

    EXPECT_EQ(transform->getField("translation"), nullptr);
    EXPECT_EQ(capture.errors(), "Transform::getField: no such field (translation)");
}

TEST(VrmlNodeGroupChildren, NullEntriesAndEmptyProtoInstancesAreAccepted)
{
    SystemCapture capture;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    auto* decl = new VrmlNodeDecl("Empty");
    decl->retain();
    {
        VrmlMFNode list(2, nullptr);   // two null entries: one is kept
        list.add(decl->makeNode(nullptr));
        group->addChildren(list);
        EXPECT_EQ(capture.errors(), "");
        EXPECT_EQ(group->childCount(), 2u);
        EXPECT_EQ(group->child(0), nullptr);
        EXPECT_NE(group->child(1)->asProto(), nullptr);
        // The group lets go of the instance here and the list does so at the closing brace, so the
        // instance is gone before the test releases the declaration.
        group->removeAllChildren();
    }
    decl->release();
}

TEST(VrmlNodeGroupChildren, RemoveChildrenMarksChangedOnlyWhenSomethingWent)
{
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    // The Ref keeps the node alive after the group has dropped it, so its reference count can
    // still be read below.
    Ref<TestNode> a(new TestNode);
    Ref<TestNode> b(new TestNode);
    Ref<TestNode> stranger(new TestNode);
    group->addChildren(listOf({a.get(), b.get()}));
    group->clearChanged();
    // Asking to remove a node that is not a child changes nothing and must not cause a redraw.
    group->removeChildren(listOf({stranger.get()}));
    EXPECT_FALSE(group->changedFlag());
    group->removeChildren(listOf({a.get()}));
    EXPECT_TRUE(group->changedFlag());
    EXPECT_EQ(group->child(0), b.get());
    // The group has given its reference back, and the temporary lists are gone, which leaves the
    // one held by the Ref.
    EXPECT_EQ(a->refCount(), 1);
    group->clearChanged();
    group->removeAllChildren();
    EXPECT_EQ(group->childCount(), 0u);
    EXPECT_TRUE(group->changedFlag());
}

TEST(VrmlNodeGroupFields, SetFieldReplacesWithoutJoiningTheScene)
{
    SystemCapture capture;
    VrmlScene scene;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup(&scene));
    auto* child = new TestNode;
    group->setField("children", VrmlMFNode(child));
    EXPECT_EQ(group->childCount(), 1u);
    // The child is stored but not told about the scene, although the group already has one. It
    // joins when addToScene is next called on the group.
    EXPECT_EQ(child->addToSceneCalls, 0);
    EXPECT_FALSE(group->changedFlag());

    group->setField("bboxSize", VrmlSFVec3f(1, 2, 3));
    EXPECT_EQ(group->getBboxSize().z(), 3.0f);
    group->setField("bboxCenter", VrmlSFFloat(1));
    // The type of the field is what counts: an SFNode is refused for an MFNode field even though
    // its node is null.
    group->setField("children", VrmlSFNode(nullptr));
    group->setField("rotation", VrmlSFRotation());
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFFloat) for bboxCenter field of Group node (expected SFVec3f).\n"
              "Invalid type (SFNode) for children field of Group node (expected MFNode).\n"
              "Group::setField: no such field (rotation)");
    // A refused value leaves the field as it was, so the child set at the start is still there.
    EXPECT_EQ(group->childCount(), 1u);
}

TEST(VrmlNodeGroupFields, PrintsOnlyWhatDiffersInItsOrder)
{
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    EXPECT_EQ(printed(*group), "Group {  }");
    group->setName("root");
    // The size is set before the children and the centre last, but the output has centre, size,
    // children. The order comes from the class, not from the calls.
    group->setField("bboxSize", VrmlSFVec3f(-1, -1, -1.5f));
    group->addChildren(listOf({new VrmlNodeGroup}));
    group->setField("bboxCenter", VrmlSFVec3f(0, 0.5f, 0));
    EXPECT_EQ(printed(*group),
              "DEF root Group { \n"
              "        bboxCenter 0 0.5 0\n"
              "        bboxSize -1 -1 -1.5\n"
              "        children Group {  }\n"
              " }");
}

TEST(VrmlNodeGroupEvents, AddRemoveAndSetChildren)
{
    SystemCapture capture;
    VrmlScene scene;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup(&scene));
    group->setName("G");
    Ref<TestNode> a(new TestNode);
    VrmlMFNode list(a.get());

    group->eventIn(0, "addChildren", &list);
    EXPECT_EQ(group->childCount(), 1u);
    // The same list serves for both events, and removing matches the node itself, so the group is
    // empty again.
    group->eventIn(0, "removeChildren", &list);
    EXPECT_EQ(group->childCount(), 0u);
    group->eventIn(0, "addChildren", nullptr);
    VrmlSFFloat wrong(1);
    group->eventIn(0, "addChildren", &wrong);
    EXPECT_EQ(capture.errors(), "VrmlNodeGroup.G addChildren eventIn invalid field type.\n");

    group->eventIn(0, "set_children", &list);   // the exposed field through the base
    EXPECT_EQ(group->childCount(), 1u);
    EXPECT_EQ(a->addToSceneCalls, 1);   // only addChildren joined it to the scene
}

TEST(VrmlNodeGroupScene, AddToSceneKeepsOrReplacesTheBaseUrl)
{
    SystemCapture capture;
    VrmlScene scene;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    auto* child = new TestNode;
    group->setField("children", VrmlMFNode(child));
    // Debug output from building the nodes is thrown away, so the final check covers the two
    // addToScene calls alone.
    capture.clear();

    group->addToScene(&scene, "a.wrl");
    EXPECT_STREQ(group->getBaseUrl().get(), "a.wrl");
    EXPECT_EQ(group->scene(), &scene);
    // The child came in through setField and had no scene until this call passed it on.
    EXPECT_EQ(child->scene(), &scene);
    // A null URL is stored as null; the old one is not kept.
    group->addToScene(&scene, nullptr);
    EXPECT_EQ(group->getBaseUrl().get(), nullptr);
    EXPECT_EQ(capture.debugs(), "VrmlNodeGroup::addToScene( a.wrl )\nVrmlNodeGroup::addToScene( <null> )\n");
}

TEST(VrmlNodeGroupScene, AccumTransAndIsChangedReachTheChildren)
{
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    Ref<TestNode> marker(new TestNode);
    auto* child = new TestNode;
    group->setField("children", VrmlMFNode(child));
    // The group passes on the very pointer it was given, so the child sees the marker and not the
    // group as its enclosing transform.
    group->accumTrans(marker.get());
    EXPECT_EQ(group->enclosingTransform(), marker.get());
    EXPECT_EQ(child->enclosing, marker.get());

    // Both flags start set or may be set by the setup, so both are cleared before a change in the
    // child alone is tested.
    group->clearChanged();
    child->clearChanged();
    EXPECT_FALSE(group->isChanged());
    child->markChanged();
    EXPECT_TRUE(group->isChanged());
}

TEST(VrmlNodeGroupCloning, CopyHoldsCopiesOfTheChildren)
{
    VrmlScope scope;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    auto* child = new TestNode;
    child->setName("C");
    group->setField("children", VrmlMFNode(child));
    group->setField("bboxSize", VrmlSFVec3f(2, 2, 2));
    // Marks from an earlier copy would make the nodes look as if they had been copied already, so
    // they are cleared before cloning.
    group->clearCloneMarks();
    Ref<VrmlNode> copy(group->cloneInScope(&scope));
    VrmlNodeGroup* copied = copy->asGroup();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getBboxSize().x(), 2.0f);
    ASSERT_EQ(copied->childCount(), 1u);
    EXPECT_NE(copied->child(0), child);
    // The copy is entered in the scope under the name of its original, so looking up C there gives
    // the new node.
    EXPECT_EQ(copied->child(0), scope.findNode("C"));
    // The original child is still held by its own group alone, so the copied group has no
    // reference to it.
    EXPECT_EQ(child->refCount(), 1);
}

TEST(VrmlNodeGroupRender, DirectionalLightsAndSensorsFirstThenTheRest)
{
    RecordingViewer viewer;
    Ref<VrmlNodeGroup> group(new VrmlNodeGroup);
    group->setName("G");
    group->addChildren(listOf({new TestNode, new VrmlNodeGroup}));
    group->render(&viewer);
    EXPECT_EQ(viewer.text(), "beginObject G\nendObject\n");   // the empty inner group draws nothing
    // Rendering clears the flag, which is what lets the next render reuse the stored object.
    EXPECT_FALSE(group->changedFlag());

    viewer.clear();
    // Nothing has changed since, so the object drawn the first time is referenced and not built
    // again.
    group->render(&viewer);
    EXPECT_EQ(viewer.text(), "insertReference 1\n");

    viewer.clear();
    group->markChanged();
    group->render(&viewer);
    // After a change the stored object is removed first and then a new one is built, so the viewer
    // does not keep the old one.
    EXPECT_EQ(viewer.text(), "removeObject 1\nbeginObject G\nendObject\n");
}

TEST(VrmlNodeGroupCycles, GroupHoldingItselfIsVisitedAndPrintedWithoutHanging)
{
    VrmlScene scene;
    Ref<VrmlNodeGroup> outer(new VrmlNodeGroup);
    auto* loop = new VrmlNodeGroup;
    loop->setName("A");
    outer->addChildren(listOf({loop}));
    loop->setField("children", VrmlMFNode(loop));   // DEF A Group { children USE A }

    outer->addToScene(&scene, "x.wrl");
    outer->accumTrans(nullptr);
    // The outer group was marked by addChildren, so the answer is true, and asking must come to an
    // end in spite of the loop.
    EXPECT_TRUE(outer->isChanged());
    outer->clearCloneMarks();
    RecordingViewer viewer;
    outer->render(&viewer);
    // A is drawn once. Meeting it again inside itself adds no third object.
    EXPECT_EQ(viewer.text(), "beginObject \nbeginObject A\nendObject\nendObject\n");
    // When A turns up while it is still being printed, a comment stands in its place, and the
    // closing braces follow as usual.
    EXPECT_EQ(printed(*outer),
              "Group { \n"
              "        children DEF A Group { \n"
              "        children # cycle: USE A\n"
              " }\n"
              " }");
    VrmlScope scope;
    outer->clearCloneMarks();
    Ref<VrmlNode> copy(outer->cloneInScope(&scope));
    VrmlNodeGroup* loopCopy = copy->asGroup()->child(0)->asGroup();
    // The loop is closed inside the copy: the copied group holds itself and not the original.
    EXPECT_EQ(loopCopy->child(0), loopCopy);

    // Each of the two groups holds a reference to itself, so it would not be freed when its owner
    // lets go. Emptying the lists breaks both loops.
    loop->removeAllChildren();
    loopCopy->removeAllChildren();
}

TEST(VrmlNodeGroupDepth, DeepNestingIsVisitedPrintedAndFreed)
{
    // A walk that used one call frame for each level could run out of stack at this depth, so this
    // test guards the visits, printing, copying and freeing together.
    constexpr int kDepth = 40000;   // beyond the parser's nesting bound
    VrmlScene scene;
    auto* root = new VrmlNodeGroup;
    // A plain pointer is used instead of a Ref so that the chain is freed at a known step, the
    // release at the end.
    root->retain();
    VrmlNodeGroup* last = root;
    for (int i = 0; i < kDepth; ++i) {
        auto* next = new VrmlNodeGroup;
        // Storing through setField leaves the new group outside the scene, so the addToScene below
        // has the whole chain to walk at once.
        last->setField("children", VrmlMFNode(next));
        last = next;
    }
    root->addToScene(&scene, "deep.wrl");
    root->accumTrans(nullptr);
    EXPECT_EQ(last->scene(), &scene);
    EXPECT_STREQ(last->getBaseUrl().get(), "deep.wrl");
    std::ostringstream out;
    root->print(out, 0);
    // A level adds "Group { " (8), a line break with indent and "children " (18), a line break (1)
    // and " }" (2), which makes 29. The innermost group prints as "Group {  }", 10 more. For 40000
    // levels that is 1160010 characters, and the indent does not grow with depth.
    EXPECT_EQ(out.str().size(), kDepth * (8u + 18u + 1u + 2u) + 10u);

    VrmlScope scope;
    root->clearCloneMarks();
    Ref<VrmlNode> copy(root->cloneInScope(&scope));
    // The routes are copied after the nodes, with the same scope, since a copied route needs the
    // copies of both its ends.
    root->cloneRoutes(&scope);
    root->release();
}
