/*
 * Declares PROTOs by hand and checks what their instances do with values, events, routes, names
 * and rendering. The interface entries go in first, then openScope, then the body nodes, then the
 * IS mappings that tie the two together. makeNode gives a shell without nodes; copies of the body
 * appear once it is instantiated, either directly or on the way through eventIn or addToScene. The
 * tests then compare the copies with the declaration's own body nodes, which have to stay
 * untouched by what an instance is given.
 */
#include "orrery/node/VrmlNodeProto.h"

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/VrmlScene.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orrery;
using namespace testsupport;

namespace {

// PROTO Box2 [ field SFFloat size 2  eventIn SFFloat poke  eventOut SFFloat out
//              exposedField SFFloat level 0 ]
// { DEF Body TestNode { value IS size  plain IS size  nodes [ DEF Inner TestNode { } ] } }
// with `poke` IS Inner.set_value, `out` IS Body.fired, and a route Body.fired -> Inner.set_plain.
class ProtoFixture : public testing::Test {
protected:
    void SetUp() override
    {
        decl = new VrmlNodeDecl("Box2");
        // A new declaration starts with no references, so the fixture takes one of its own, which
        // TearDown gives back.
        decl->retain();
        VrmlSFFloat two(2.0f);
        VrmlSFFloat zero(0.0f);
        decl->addField("size", VrmlField::SFFLOAT, &two);
        decl->addEventIn("poke", VrmlField::SFFLOAT);
        decl->addEventOut("out", VrmlField::SFFLOAT);
        // No addIS follows for level, so it is a declared name that leads to no body node.
        decl->addExposedField("level", VrmlField::SFFLOAT, &zero);
        VrmlScope* bodyScope = decl->openScope(nullptr);
        body = new TestNode;
        body->setName("Body", bodyScope);
        inner = new TestNode;
        inner->setName("Inner", bodyScope);
        body->nodes.add(inner);
        body->addRoute("fired", inner, "set_plain");
        decl->addToImplementation(body);
        // One interface field feeds two body fields. The default 2 has to reach both, and it also
        // lands in the declaration's own body, as
        // InstancesHoldTheirOwnValuesAndDefaultsFillTheRest checks.
        decl->addIS("size", body, "value");
        decl->addIS("size", body, "plain");
        decl->addIS("poke", inner, "set_value");
        decl->addIS("out", body, "fired");
    }
    // Runs after the test's local Refs have ended, so instances go before the fixture lets go of
    // their declaration. body and inner must not be used after this.
    void TearDown() override { decl->release(); }

    // The cast is unchecked and holds because the declaration has a PROTO body. Callers put the
    // result into a Ref at once, which keeps it alive for the test.
    VrmlNodeProto* newInstance(VrmlScene* scene = nullptr)
    {
        return static_cast<VrmlNodeProto*>(decl->makeNode(scene));
    }
    // Gives null until the instance is instantiated, so call it only after something has done
    // that. The cast relies on the first body node being a TestNode.
    static TestNode* copyOf(VrmlNodeProto& instance) { return static_cast<TestNode*>(instance.nodeAt(0)); }

    VrmlNodeDecl* decl = nullptr;
    // The declaration's originals, kept as plain pointers so that tests can tell them from an
    // instance's copies.
    TestNode* body = nullptr;
    TestNode* inner = nullptr;
};

} // namespace

TEST_F(ProtoFixture, DowncastsForwardToTheFirstNodeBeforeAndAfterInstantiation)
{
    Ref<VrmlNodeProto> instance(newInstance());
    EXPECT_EQ(instance->asProto(), instance.get());
    // The shell can answer questions about its kind before it has any copies, by asking the
    // declaration's first body node; nodeAt, in contrast, is null until then.
    EXPECT_EQ(instance->asChild(), body);   // the declaration's own body node
    EXPECT_EQ(instance->asGroup(), nullptr);
    EXPECT_EQ(instance->nodeAt(0), nullptr);

    instance->instantiate();
    VrmlNode* copy = instance->nodeAt(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, body);
    EXPECT_EQ(instance->asChild(), copy);
    EXPECT_EQ(instance->asProto(), instance.get());
    // Inner sits inside Body, so the only top-level node has index 0; indexes on either side of
    // the range answer null.
    EXPECT_EQ(instance->nodeAt(1), nullptr);
    EXPECT_EQ(instance->nodeAt(-1), nullptr);
}

TEST_F(ProtoFixture, InstancesHoldTheirOwnValuesAndDefaultsFillTheRest)
{
    Ref<VrmlNodeProto> given(newInstance());
    Ref<VrmlNodeProto> defaulted(newInstance());
    // Values have to be stored before instantiate to reach the copies. Here 5 and then 6 are
    // stored, so value and plain of the copy must both read 6, while the other instance falls back
    // to 2 for both.
    given->setField("size", VrmlSFFloat(5.0f));
    given->setField("size", VrmlSFFloat(6.0f));   // replaces
    given->instantiate();
    defaulted->instantiate();

    EXPECT_EQ(copyOf(*given)->value.get(), 6.0f);
    EXPECT_EQ(copyOf(*given)->plain.get(), 6.0f);
    EXPECT_EQ(copyOf(*defaulted)->value.get(), 2.0f);
    EXPECT_EQ(copyOf(*defaulted)->plain.get(), 2.0f);
    EXPECT_NE(copyOf(*given), copyOf(*defaulted));
    EXPECT_EQ(body->value.get(), 2.0f);   // the body itself only got the default
}

TEST_F(ProtoFixture, GetFieldAnswersStoredValuesWithoutMessages)
{
    SystemCapture capture;
    Ref<VrmlNodeProto> instance(newInstance());
    instance->setField("size", VrmlSFFloat(5.0f));
    instance->setField("undeclared", VrmlSFBool(true));   // not checked
    ASSERT_NE(instance->getField("size"), nullptr);
    EXPECT_EQ(instance->getField("size")->asSFFloat()->get(), 5.0f);
    // level has the declared default 0, but getField answers only with what was stored on this
    // instance, so the result is null and no error is written.
    EXPECT_EQ(instance->getField("level"), nullptr);
    EXPECT_EQ(capture.errors(), "");
}

TEST_F(ProtoFixture, CopiesKeepRoutesInsideTheBody)
{
    Ref<VrmlNodeProto> instance(newInstance());
    instance->instantiate();
    TestNode* bodyCopy = copyOf(*instance);
    ASSERT_NE(bodyCopy->routes(), nullptr);
    // The copied route must end at the copy of inner. If it still pointed at the original, events
    // of every instance would arrive at the same shared node.
    EXPECT_EQ(bodyCopy->routes()->toNode, bodyCopy->nodes[0]);
    EXPECT_NE(bodyCopy->nodes[0], inner);
}

TEST_F(ProtoFixture, RoutesFromTheInstanceLeaveFromTheMappedCopy)
{
    VrmlScene scene;
    Ref<TestNode> target(new TestNode(&scene));
    Ref<VrmlNodeProto> instance(newInstance(&scene));
    // The route is added while there are no copies yet, so the shell has to keep it until
    // addToScene instantiates. It then leaves from the body's copy under the mapped name: out
    // becomes fired.
    instance->addRoute("out", target.get(), "set_value");
    instance->addToScene(&scene, nullptr);

    TestNode* bodyCopy = copyOf(*instance);
    bool found = false;
    // A search is needed because the copy also carries the body's own route from fired to
    // set_plain.
    for (VrmlRoute* r = bodyCopy->routes(); r; r = r->next)
        found = found || (r->fromEventOut == "fired" && r->toNode == target.get() && r->toEventIn == "set_value");
    EXPECT_TRUE(found);

    // Emitting only queues the event; the update below delivers it, which is why the nodes need a
    // scene here.
    bodyCopy->emitEvent(1.0, "fired", VrmlSFFloat(8.0f));
    scene.update(2.0);
    EXPECT_EQ(target->value.get(), 8.0f);
}

TEST_F(ProtoFixture, EventsGoToTheMappedTargets)
{
    SystemCapture capture;
    Ref<VrmlNodeProto> instance(newInstance());
    VrmlSFFloat four(4.0f);
    // The declared name is poke, and the event arrives as set_poke. It maps to set_value of Inner,
    // so 4 ends up in the value of Inner's copy.
    instance->eventIn(1.0, "set_poke", &four);   // instantiates first
    EXPECT_TRUE(instance->isInstantiated());
    auto* innerCopy = static_cast<TestNode*>(copyOf(*instance)->nodes[0]);
    EXPECT_EQ(innerCopy->value.get(), 4.0f);
    EXPECT_NE(capture.debugs().find("VrmlNodeProto::"), std::string::npos);

    // An exposed field of the PROTO without IS: its record has no targets.
    testing::internal::CaptureStderr();
    instance->eventIn(1.0, "set_level", &four);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ProtoFixture, AddToSceneInstantiatesAndPassesTheSceneOn)
{
    SystemCapture capture;
    VrmlScene scene;
    // Made without a scene, so the scene found on the shell and on its copy can only have come
    // from addToScene.
    Ref<VrmlNodeProto> instance(newInstance());
    instance->setName("I");
    instance->addToScene(&scene, "base.wrl");
    EXPECT_EQ(instance->scene(), &scene);
    EXPECT_EQ(copyOf(*instance)->scene(), &scene);
    // Instantiation happens inside addToScene; the fresh copy must still be entered just once.
    EXPECT_EQ(copyOf(*instance)->addToSceneCalls, 1);
    EXPECT_NE(capture.debugs().find("Box2::I instantiate\n"), std::string::npos);
    EXPECT_NE(capture.debugs().find("VrmlNodeProto::I addToScene(1 nodes)\n"), std::string::npos);
}

TEST_F(ProtoFixture, ClonedShellInstantiatesOnItsOwn)
{
    Ref<VrmlNodeProto> instance(newInstance());
    instance->setField("size", VrmlSFFloat(7.0f));
    // Cloned before instantiation, so the copy takes over the stored 7 but no nodes, and builds
    // its own body from the declaration later.
    Ref<VrmlNode> copy(instance->cloneSelf());
    auto* shell = copy->asProto();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(shell->isInstantiated());
    EXPECT_EQ(shell->getField("size")->asSFFloat()->get(), 7.0f);
    shell->instantiate();
    EXPECT_EQ(copyOf(*shell)->value.get(), 7.0f);
}

TEST_F(ProtoFixture, PrintWritesTheFixedComment)
{
    Ref<VrmlNodeProto> instance(newInstance());
    std::ostringstream out;
    instance->print(out, 0);
    EXPECT_EQ(out.str(), "Box2 { #VrmlNodeProto::printFields not implemented yet...\n }");
}

TEST_F(ProtoFixture, RenderDrawsTheCopiesAsOneObject)
{
    RecordingViewer viewer;
    Ref<VrmlNodeProto> instance(newInstance());
    instance->setName("I");
    // The first call records an object under the instance's name; the second must refer back to it
    // instead of drawing the copies again.
    instance->render(&viewer);
    instance->render(&viewer);
    EXPECT_EQ(viewer.text(), "beginObject I\nendObject\ninsertReference 1\n");
}

TEST(VrmlNodeProtoEmpty, ProtoWithoutBodyHasNoNodes)
{
    auto* decl = new VrmlNodeDecl("Empty");
    // Held by hand so that the declaration outlives the instance, whose Ref ends with the inner
    // block.
    decl->retain();
    {
        Ref<VrmlNode> instance(decl->makeNode(nullptr));
        instance->addToScene(nullptr, nullptr);
        EXPECT_EQ(instance->asProto()->nodeCount(), 0u);
        EXPECT_EQ(instance->asChild(), nullptr);
        VrmlSFFloat one(1.0f);
        SystemCapture capture;
        instance->eventIn(0.0, "anything", &one);
        // The instance has no name, so nothing stands between the colons and the dot.
        EXPECT_EQ(capture.errors(), "Error: unhandled eventIn Empty::.anything\n");
    }
    decl->release();
}

// IS-mapped body nodes without DEF names: every instance finds its own copies of them, and
// neither the body nor the copies are given names.
TEST(VrmlNodeProtoUnnamed, EachInstanceFindsItsOwnCopiesWithoutNames)
{
    Ref<VrmlNodeDecl> decl(new VrmlNodeDecl("Plain"));
    VrmlSFFloat two(2.0f);
    decl->addField("size", VrmlField::SFFLOAT, &two);
    decl->addEventIn("poke", VrmlField::SFFLOAT);
    // The scope is opened for the body, but its pointer is not needed since no node is entered by
    // name.
    decl->openScope(nullptr);
    auto* body = new TestNode;
    auto* inner = new TestNode;
    body->nodes.add(inner);
    decl->addToImplementation(body);
    decl->addIS("size", body, "value");
    decl->addIS("poke", inner, "set_value");

    Ref<VrmlNodeProto> first(static_cast<VrmlNodeProto*>(decl->makeNode(nullptr)));
    Ref<VrmlNodeProto> second(static_cast<VrmlNodeProto*>(decl->makeNode(nullptr)));
    first->setField("size", VrmlSFFloat(5.0f));
    first->instantiate();
    second->instantiate();
    VrmlSFFloat four(4.0f);
    // Only the first instance gets the event: its inner copy reads 4 below, while the second's
    // stays at 0. Finding targets by anything shared between instances would mix them up.
    first->eventIn(1.0, "set_poke", &four);

    auto* firstCopy = static_cast<TestNode*>(first->nodeAt(0));
    auto* secondCopy = static_cast<TestNode*>(second->nodeAt(0));
    ASSERT_NE(firstCopy, nullptr);
    ASSERT_NE(secondCopy, nullptr);
    EXPECT_EQ(firstCopy->value.get(), 5.0f);
    EXPECT_EQ(secondCopy->value.get(), 2.0f);
    EXPECT_EQ(static_cast<TestNode*>(firstCopy->nodes[0])->value.get(), 4.0f);
    EXPECT_EQ(static_cast<TestNode*>(secondCopy->nodes[0])->value.get(), 0.0f);
    // The casts give the list elements one common type, which the braced list in a range for
    // needs.
    for (const VrmlNode* node : {static_cast<VrmlNode*>(body), static_cast<VrmlNode*>(inner),
                                 static_cast<VrmlNode*>(firstCopy), firstCopy->nodes[0]})
        EXPECT_FALSE(node->hasName()) << node->name();
}

// PROTO Level [ exposedField SFFloat level 0 ] { DEF Body TestNode { value IS level } }: the
// exposedField's event reaches the body under either name, and the instance's level_changed
// leaves from the body's value_changed.
TEST(VrmlNodeProtoExposed, ExposedFieldEventsPassThroughTheInterface)
{
    VrmlNodeDecl* decl = new VrmlNodeDecl("Level");
    decl->retain();
    VrmlSFFloat zero(0.0f);
    decl->addExposedField("level", VrmlField::SFFLOAT, &zero);
    VrmlScope* bodyScope = decl->openScope(nullptr);
    auto* body = new TestNode;
    body->setName("Body", bodyScope);
    decl->addToImplementation(body);
    decl->addIS("level", body, "value");
    {
        VrmlScene scene;
        Ref<TestNode> listener(new TestNode(&scene));
        Ref<VrmlNodeProto> instance(static_cast<VrmlNodeProto*>(decl->makeNode(&scene)));
        instance->addRoute("level_changed", listener.get(), "set_value");
        instance->addToScene(&scene, nullptr);

        for (const char* name : {"set_level", "level"}) {
            const std::vector<VrmlISMapping>* targets = instance->eventInTargets(name);
            // Asked after instantiation, so the target is the instance's copy and not the
            // declaration's body.
            ASSERT_NE(targets, nullptr) << name;
            ASSERT_EQ(targets->size(), 1u) << name;
            EXPECT_EQ((*targets)[0].node, instance->nodeAt(0)) << name;
            EXPECT_EQ((*targets)[0].fieldName, "value") << name;
        }
        VrmlSFFloat five(5.0f);
        // The value 5 reaches the body's copy at once. Its value_changed is queued, leaves as
        // level_changed, and sets the listener only at the update.
        instance->eventIn(1.0, "set_level", &five);
        EXPECT_EQ(static_cast<TestNode*>(instance->nodeAt(0))->value.get(), 5.0f);
        scene.update(2.0);
        EXPECT_EQ(listener->value.get(), 5.0f);
    }
    decl->release();
}
