/*
 * Checks what nodes share: reference counts, names, field access, routes, event handling, cloning,
 * printing and visits to the nodes below. An emitted event waits in the scene's queue, so route
 * tests emit, then update, then read a log or a field. Cloning has its own order: clear the marks,
 * clone into a scope, then clone the routes, which needs the named copies to be in that scope
 * already. The last two tests repeat these walks on a node that holds itself and on a chain 100000
 * nodes deep.
 */
#include "orrery/node/VrmlNode.h"

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/VrmlScene.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>


using namespace orrery;
using namespace testsupport;

namespace {

// Records the eventIns it receives, in order, into a shared log.
class LoggingNode : public TestNode {
public:
    // The log is borrowed and must outlive the node. Several nodes can share one, which makes the
    // order of delivery between them visible.
    LoggingNode(VrmlScene* scene, std::vector<std::string>* log) : TestNode(scene), log_(log) {}
    // Replaces the inherited handling altogether, so no field changes and nothing is sent on. An
    // entry reads like First.set_value=2.5, and a null value leaves the part after the equals sign
    // empty.
    void eventIn(double, const char* eventName, const VrmlField* value) override
    {
        std::ostringstream out;
        out << name() << "." << eventName << "=";
        if (value) value->print(out);
        log_->push_back(out.str());
    }

private:
    std::vector<std::string>* log_;
};

// Counts destructions.
class CountedNode : public TestLeaf {
public:
    // The counter belongs to the test and must outlive the node, since the destructor writes to
    // it.
    explicit CountedNode(int* destroyed) : destroyed_(destroyed) {}
    ~CountedNode() override { ++*destroyed_; }

private:
    int* destroyed_;
};

std::string printed(const VrmlNode& node, int indent = 0)
{
    std::ostringstream out;
    node.print(out, indent);
    return out.str();
}

// Passes a url to the node it holds, then changes its own url (as an Inline that
// has loaded its world does), and records the url it was given.
class UrlNode : public TestNode {
public:
    // Does not call the inherited version, so the scene is not stored and only the url's path is
    // followed. A null url is recorded as a marker because a std::string cannot be built from
    // null.
    void addToScene(VrmlScene* scene, const char* url) override
    {
        received.push_back(url ? url : "<null>");
        own = std::string("loaded/") + (url ? url : "") + ".wrl";
        VrmlNode::visitAddToScene(node.get(), scene, own.c_str());
        // The visit to the held node may run after this function has returned. Overwriting the
        // text with a longer one makes sure that a pointer merely kept from the call could not
        // still read the old url.
        own = std::string(200, 'x');   // the text handed on must have been kept
    }
    std::vector<std::string> received;
    std::string own;
};

} // namespace

TEST(VrmlNodeVisits, PassedOnTextIsKeptUntilTheVisitRuns)
{
    Ref<TestNode> root(new TestNode);
    auto* outer = new UrlNode;
    auto* inner = new UrlNode;
    root->nodes.add(outer);
    outer->node.set(inner);
    // The root hands "a" on unchanged, outer turns it into loaded/a.wrl, and inner must see
    // exactly that. inner holds no node, so its own visit call is made with null.
    root->addToScene(nullptr, "a");
    EXPECT_EQ(outer->received, std::vector<std::string>{"a"});
    EXPECT_EQ(inner->received, std::vector<std::string>{"loaded/a.wrl"});
}

TEST(VrmlNodeBasics, ReferenceCountStartsAtZeroAndDestroysWhenDroppingFromOne)
{
    int destroyed = 0;
    auto* node = new CountedNode(&destroyed);
    EXPECT_EQ(node->refCount(), 0);
    node->retain();
    node->retain();
    node->release();
    EXPECT_EQ(destroyed, 0);
    // The count goes 1, 2, 1, 0, and only the last step destroys. The node must not be touched
    // from here on, so the result is read from the counter outside it.
    node->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(VrmlNodeBasics, NameAndScopeEntry)
{
    VrmlScope scope;
    Ref<TestNode> node(new TestNode);
    EXPECT_STREQ(node->name(), "");

    // Empty and null both mean no name: name() still gives an empty string instead of null, and
    // the scope gets no entry, so the Ref's reference stays the only one.
    node->setName("", &scope);
    node->setName(nullptr, &scope);
    EXPECT_STREQ(node->name(), "");
    EXPECT_EQ(node->refCount(), 1);   // not entered in the scope
    EXPECT_EQ(scope.findNode(""), nullptr);

    node->setName("Car", &scope);
    EXPECT_STREQ(node->name(), "Car");
    // One reference from the Ref and one from the scope's entry.
    EXPECT_EQ(node->refCount(), 2);
    EXPECT_EQ(scope.findNode("Car"), node.get());
}

TEST(VrmlNodeBasics, DefaultFieldAccessReportsNoSuchField)
{
    SystemCapture capture;
    Ref<TestLeaf> leaf(new TestLeaf);
    EXPECT_EQ(leaf->getField("count"), nullptr);
    leaf->setField("rotation", VrmlSFFloat(1.0f));
    // These two messages carry no line break, so they stand directly behind each other in the
    // captured text.
    EXPECT_EQ(capture.errors(),
              "TestLeaf::getField: no such field (count)TestLeaf::setField: no such field (rotation)");
}

TEST(VrmlNodeBasics, SetFieldChecksTheValueClass)
{
    SystemCapture capture;
    Ref<TestLeaf> leaf(new TestLeaf);
    leaf->setField("count", VrmlSFInt(4));
    EXPECT_EQ(leaf->count.get(), 4);
    // A value of the wrong class is refused, not converted: the count stays 4 and does not become
    // 2.
    leaf->setField("count", VrmlSFFloat(2.5f));
    EXPECT_EQ(leaf->count.get(), 4);
    EXPECT_EQ(capture.errors(), "Invalid type (SFFloat) for count field of TestLeaf node (expected SFInt).\n");
    EXPECT_FALSE(leaf->changedFlag());   // setField does not mark changed
}

TEST(VrmlNodeBasics, BasePrintFieldsWritesTheUnimplementedComment)
{
    Ref<TestLeaf> leaf(new TestLeaf);
    std::ostringstream out;
    // The indent of 4 leaves no trace in the expected text.
    leaf->printFields(out, 4);
    EXPECT_EQ(out.str(), "# Error: TestLeaf::printFields unimplemented.\n");
}

TEST(VrmlNodeBasics, InverseMatrixWithoutEnclosingTransformIsIdentity)
{
    Ref<TestNode> node(new TestNode);
    double m[4][4];
    // Filled with 5 first, so an element the call failed to write would show up.
    for (auto& row : m)
        for (double& v : row) v = 5;
    node->inverseMatrix(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) { EXPECT_EQ(m[r][c], r == c ? 1.0 : 0.0); }
}

TEST(VrmlNodeRoutes, DuplicateRouteIsKeptOnceAndNewestComesFirst)
{
    Ref<TestNode> from(new TestNode);
    Ref<TestNode> a(new TestNode);
    Ref<TestNode> b(new TestNode);
    from->addRoute("fired", a.get(), "set_value");
    from->addRoute("fired", b.get(), "set_value");
    // The repeated route is dropped and the earlier one keeps its place. Oldest to newest the list
    // is a.set_value, b.set_value, a.set_size, and walking it gives the reverse; moving the repeat
    // to the front would put a.set_value before b.
    from->addRoute("fired", a.get(), "set_value");
    from->addRoute("fired", a.get(), "set_size");

    std::vector<std::string> routes;
    for (VrmlRoute* r = from->routes(); r; r = r->next)
        routes.push_back(std::string(r->toNode == a.get() ? "a." : "b.") + r->toEventIn);
    EXPECT_EQ(routes, (std::vector<std::string>{"a.set_size", "b.set_value", "a.set_value"}));
}

TEST(VrmlNodeRoutes, EmitEventQueuesACopyPerMatchingRouteNewestFirst)
{
    VrmlScene scene;
    std::vector<std::string> log;
    Ref<TestNode> from(new TestNode(&scene));
    Ref<LoggingNode> first(new LoggingNode(&scene, &log));
    Ref<LoggingNode> second(new LoggingNode(&scene, &log));
    first->setName("First");
    second->setName("Second");
    from->addRoute("fired", first.get(), "set_value");
    // Leaves from another eventOut, so it must not add a third event to the queue.
    from->addRoute("other", first.get(), "set_plain");
    from->addRoute("fired", second.get(), "set_size");

    // The value is a temporary that ends with this statement, so the queue needs its own copies
    // for the update to deliver 2.5.
    from->emitEvent(1.0, "fired", VrmlSFFloat(2.5f));
    EXPECT_EQ(scene.pendingEventCount(), 2);
    scene.update(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"Second.set_size=2.5", "First.set_value=2.5"}));
}

TEST(VrmlNodeRoutes, NodeWithoutSceneSendsNothing)
{
    Ref<TestNode> from(new TestNode);
    Ref<TestNode> to(new TestNode);
    from->addRoute("fired", to.get(), "set_value");
    from->emitEvent(1.0, "fired", VrmlSFFloat(2.5f));   // no queue: nothing happens
    EXPECT_EQ(to->value.get(), 0.0f);
}

// One row of the table: an event name and what it may do to a node whose value, size and plain all
// start at 0.
struct EventInCase {
    const char* event;
    bool sets;            // a field changes
    // Also read when nothing should change, to show that the field is still 0.
    const char* field;    // which one
    bool emits;           // value_changed is queued
    bool unhandled;       // the unhandled-eventIn line is written
};

class VrmlNodeEventIn : public testing::TestWithParam<EventInCase> {};

TEST_P(VrmlNodeEventIn, FollowsTheDeclaration)
{
    const EventInCase& c = GetParam();
    VrmlScene scene;
    std::vector<std::string> log;
    Ref<TestNode> node(new TestNode(&scene));
    node->setName("N");
    Ref<LoggingNode> listener(new LoggingNode(&scene, &log));
    listener->setName("L");
    // An event is queued only where a route matches, so this listener is what makes an emitted
    // value_changed countable.
    node->addRoute("value_changed", listener.get(), "set_value");
    // Cleared after the setup, so that isModified below tells of the tested event alone.
    scene.clearModified();

    SystemCapture capture;
    VrmlSFFloat value(3.0f);
    node->eventIn(5.0, c.event, &value);
    const std::string err = capture.errors();

    // Names other than value and size are read as plain, which the bare set_ case relies on too.
    float got = std::string(c.field) == "value" ? node->value.get()
              : std::string(c.field) == "size"  ? node->size.get()
                                                 : node->plain.get();
    EXPECT_EQ(got, c.sets ? 3.0f : 0.0f);
    EXPECT_EQ(node->changedFlag(), c.sets);
    EXPECT_EQ(scene.isModified(), c.sets);
    EXPECT_EQ(scene.pendingEventCount(), c.emits ? 1 : 0);
    EXPECT_EQ(err, c.unhandled ? std::string("Error: unhandled eventIn TestNode::N.") + c.event + "\n" : "");
}

// value takes its event with or without the prefix and sends value_changed; size takes only
// set_size and sends nothing; plain takes no event at all. A bare set_ names no field. The refused
// cases must also leave the node and the scene unmarked.
INSTANTIATE_TEST_SUITE_P(
    Events, VrmlNodeEventIn,
    testing::Values(EventInCase{"set_value", true, "value", true, false},
                    EventInCase{"value", true, "value", true, false},
                    EventInCase{"set_size", true, "size", false, false},
                    EventInCase{"size", false, "size", false, true},
                    EventInCase{"plain", false, "plain", false, true},
                    EventInCase{"set_plain", false, "plain", false, true},
                    EventInCase{"set_", false, "plain", false, true}));

TEST(VrmlNodeCloning, NamedNodeUsedTwiceIsCopiedOnce)
{
    VrmlScope scope;
    Ref<TestNode> root(new TestNode);
    Ref<TestNode> shared(new TestNode);
    shared->setName("S");
    shared->value.set(4.0f);
    // The same node is held in two places, so copying each place on its own would give two copies
    // of S.
    root->node.set(shared.get());
    root->nodes.add(shared.get());

    // Clears marks left by an earlier clone; a node that still carried one would count as already
    // copied.
    root->clearCloneMarks();
    Ref<VrmlNode> copy(root->cloneInScope(&scope));
    auto* copied = static_cast<TestNode*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, root.get());
    ASSERT_NE(copied->node.get(), nullptr);
    EXPECT_NE(copied->node.get(), shared.get());
    // Both places must lead to the one copy, which the scope also finds under S.
    EXPECT_EQ(copied->node.get(), copied->nodes[0]);
    EXPECT_EQ(scope.findNode("S"), copied->node.get());
    EXPECT_EQ(static_cast<TestNode*>(copied->node.get())->value.get(), 4.0f);
    EXPECT_TRUE(copied->changedFlag());   // copies start changed and without scene
    EXPECT_EQ(copied->scene(), nullptr);
    // Marks stay set after cloning, so the caller has to clear them before the next one.
    EXPECT_TRUE(shared->cloneMark());
    root->clearCloneMarks();
    EXPECT_FALSE(shared->cloneMark());
}

TEST(VrmlNodeCloning, RoutesSurviveBetweenNamedCopiesOnly)
{
    VrmlScope scope;
    Ref<TestNode> root(new TestNode);
    Ref<TestNode> a(new TestNode);
    Ref<TestNode> b(new TestNode);
    Ref<TestNode> unnamed(new TestNode);
    root->setName("Root");
    a->setName("A");
    b->setName("B");
    root->nodes.add(a.get());
    root->nodes.add(b.get());
    root->nodes.add(unnamed.get());
    a->addRoute("fired", b.get(), "set_value");
    a->addRoute("fired", unnamed.get(), "set_value");

    root->clearCloneMarks();
    Ref<VrmlNode> copy(root->cloneInScope(&scope));
    // Called on the originals with the scope that received the copies: each end of a route is
    // matched to its copy by name. It has to follow cloneInScope, since before that the scope
    // knows neither A nor B.
    root->cloneRoutes(&scope);

    VrmlNode* aCopy = scope.findNode("A");
    VrmlNode* bCopy = scope.findNode("B");
    ASSERT_NE(aCopy, nullptr);
    ASSERT_NE(aCopy, a.get());
    ASSERT_NE(aCopy->routes(), nullptr);
    EXPECT_EQ(aCopy->routes()->toNode, bCopy);
    // The route to the unnamed node is missing from the copy, because there is no name to find
    // that node's copy by.
    EXPECT_EQ(aCopy->routes()->next, nullptr);
}

TEST(VrmlNodePrint, WritesNameTypeAndFieldLinesAtEightBlanks)
{
    Ref<TestNode> root(new TestNode);
    Ref<TestNode> inner(new TestNode);
    Ref<TestNode> deeper(new TestNode);
    root->setName("Top");
    root->value.set(1.5f);
    root->nodes.add(inner.get());
    inner->node.set(deeper.get());
    deeper->plain.set(2.0f);
    // The fields of the outermost node stand at its indent plus eight, here 3 + 8 = 11 blanks. A
    // node held by a field starts on the field's own line and puts its fields at eight blanks
    // whatever its depth. Fields never set, such as inner's value, are not printed.
    EXPECT_EQ(printed(*root, 3),
              "   DEF Top TestNode { \n"
              "           value 1.5\n"
              "           nodes TestNode { \n"
              "        node TestNode { \n"
              "        plain 2 }\n"
              " }\n"
              " }");
}

TEST(VrmlNodePrint, NodeWithoutFieldsAndListsOfSeveralNodes)
{
    Ref<TestNode> root(new TestNode);
    EXPECT_EQ(printed(*root), "TestNode {  }");
    // Two nodes bring in the brackets, with a line break after each; a single node is written
    // without them, as in the test above.
    root->nodes.add(new TestNode);
    root->nodes.add(new TestLeaf);
    EXPECT_EQ(printed(*root),
              "TestNode { \n"
              "        nodes [TestNode {  }\n"
              "TestLeaf { # Error: TestLeaf::printFields unimplemented.\n"
              " }\n"
              "] }");
}

TEST(VrmlNodePrint, WriteFieldLine)
{
    std::ostringstream out;
    VrmlNode::writeFieldLine(out, 8, "translation", VrmlSFVec3f(1, 0, 0));
    // The line break comes before the field and none follows, so the closing brace can stand on
    // the last field's line.
    EXPECT_EQ(out.str(), "\n        translation 1 0 0");
}

TEST(VrmlNodeCycles, NodeThatHoldsItselfIsVisitedWithoutHanging)
{
    VrmlScene scene;
    Ref<TestNode> outer(new TestNode);
    auto* loop = new TestNode;
    loop->setName("A");
    outer->nodes.add(loop);
    loop->nodes.add(loop);   // DEF A TestNode { nodes USE A }

    outer->addToScene(&scene, "base");
    // loop is reached from outer and again from itself, but is entered once.
    EXPECT_EQ(loop->addToSceneCalls, 1);
    EXPECT_EQ(loop->scene(), &scene);
    outer->accumTrans(outer.get());
    EXPECT_EQ(loop->enclosing, outer.get());
    // Both flags are cleared because isChanged also looks at the nodes below: outer reads
    // unchanged first, and changed as soon as loop alone is marked.
    loop->clearChanged();
    outer->clearChanged();
    EXPECT_FALSE(outer->isChanged());
    loop->markChanged();
    EXPECT_TRUE(outer->isChanged());
    // Nothing is checked after these two calls; coming back from them is the test.
    outer->clearCloneMarks();
    outer->cloneRoutes(scene.scope());
    EXPECT_EQ(printed(*outer),
              "TestNode { \n"
              "        nodes DEF A TestNode { \n"
              "        nodes # cycle: USE A\n"
              " }\n"
              " }");

    // A fresh scope keeps these copies apart from the scene's own names.
    VrmlScope scope;
    outer->clearCloneMarks();
    Ref<VrmlNode> copy(outer->cloneInScope(&scope));
    auto* loopCopy = static_cast<TestNode*>(static_cast<TestNode*>(copy.get())->nodes[0]);
    // The cycle must close on the copy. Pointing back to the original loop would tie the two
    // graphs together.
    EXPECT_EQ(loopCopy->nodes[0], loopCopy);

    loop->nodes.remove(loop);   // break the reference cycles so everything is freed
    loopCopy->nodes.remove(loopCopy);
}

// A walk that called itself once per level could run out of stack at this depth, so coming through
// at all is a large part of the test.
TEST(VrmlNodeDepth, VeryDeepChainsArePrintedVisitedAndFreed)
{
    // Deeper than any world the parser accepts.
    constexpr int kDepth = 100000;
    VrmlScene scene;
    auto* root = new TestNode;
    // Held by hand so that freeing the chain is a step of its own at the end.
    root->retain();
    TestNode* last = root;
    for (int i = 0; i < kDepth; ++i) {
        auto* next = new TestNode;
        last->nodes.add(next);
        last = next;
    }
    last->plain.set(7.0f);

    std::ostringstream out;
    root->print(out, 0);
    // Each of the 100000 outer nodes adds 29 characters. The innermost also has 29, as its field
    // line takes 16 in place of 15 + 1, so the whole text is 2900029 long.
    std::string text = out.str();
    // Per level "TestNode { ", "\n        nodes ", the child, "\n", " }".
    EXPECT_EQ(text.size(), kDepth * (11u + 15u + 1u + 2u) + (11u + 16u + 2u));
    EXPECT_NE(text.find("plain 7 }"), std::string::npos);

    root->addToScene(&scene, nullptr);
    EXPECT_EQ(last->scene(), &scene);
    // Each further node is held only by the one above it, so this single release frees the entire
    // chain; root and last are dead afterwards.
    root->release();
}
