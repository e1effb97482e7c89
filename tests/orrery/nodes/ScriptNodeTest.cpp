// Script: its own declarations, field values, copying, the engine-less event path
// with its trace lines, and what an engine would be handed.
#include "orrery/field/Fields.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeWorldInfo.h"
#include "support/NodeTestSupport.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Strings = std::vector<std::string>;

// Declares one name of each kind, then asks for it both as its own kind and as another. A name of
// the wrong kind answers NO_FIELD, not an error.
TEST(ScriptDeclarationTest, AnswersTheTypeOfEachDeclarationKind)
{
    VrmlNodeScript script;
    script.addEventIn("go", VrmlField::SFBOOL);
    script.addEventOut("done", VrmlField::SFTIME);
    // The null pointer declares the field without giving it an initial value.
    script.addField("speed", VrmlField::SFFLOAT, nullptr);

    EXPECT_EQ(script.eventInType("go"), VrmlField::SFBOOL);
    EXPECT_EQ(script.eventOutType("done"), VrmlField::SFTIME);
    EXPECT_EQ(script.fieldType("speed"), VrmlField::SFFLOAT);
    // Each query looks at its own kind only; the standard fields are not declarations.
    EXPECT_EQ(script.fieldType("go"), VrmlField::NO_FIELD);
    EXPECT_EQ(script.eventInType("done"), VrmlField::NO_FIELD);
    EXPECT_EQ(script.fieldType("url"), VrmlField::NO_FIELD);
}

// Sends four writes through setField: a matching one, one of the wrong type, one to a standard
// field and one to an unknown name. Only the second and the last are reported.
TEST(ScriptFieldTest, OwnFieldsTakeValuesOfTheirDeclaredTypeOnly)
{
    VrmlNodeScript script;
    const VrmlSFFloat initial(2.0f);
    script.addField("speed", VrmlField::SFFLOAT, &initial);
    ASSERT_EQ(script.fields().size(), 1u);
    EXPECT_EQ(script.fields()[0].value->asSFFloat()->get(), 2.0f);

    SystemCapture capture;
    script.setField("speed", VrmlSFFloat(3.0f));
    script.setField("speed", VrmlSFBool(true));
    // Accepted although directOutput was never declared: setField also serves the standard fields,
    // which fieldType does not answer for.
    script.setField("directOutput", VrmlSFBool(true));
    script.setField("nothing", VrmlSFBool(true));

    // The texts are compared exactly and in order; the first message ends in a line break and the
    // second does not.
    EXPECT_EQ(capture.errors(), "Invalid type (SFBool) for speed field of Script node.\n"
                                "Script::setField: no such field (nothing)");
    // The refused SFBool must leave the earlier 3 in place.
    EXPECT_EQ(script.fields()[0].value->asSFFloat()->get(), 3.0f);
    EXPECT_TRUE(script.fields()[0].set);
    EXPECT_TRUE(script.getDirectOutput());
}

// The declared field is left out of the printed fields even though it has a value. Of the standard
// fields, directOutput was not set here and does not appear.
TEST(ScriptFieldTest, WritesOnlyItsStandardFields)
{
    VrmlNodeScript script;
    script.addField("speed", VrmlField::SFFLOAT, nullptr);
    script.setField("speed", VrmlSFFloat(3.0f));
    script.setField("url", VrmlMFString("logic.js"));
    script.setField("mustEvaluate", VrmlSFBool(true));
    EXPECT_EQ(printedFields(script), "\n    url \"logic.js\" \n    mustEvaluate TRUE");
}

// The original is changed to 4 only after copying. The copy still holds 3, which shows that the
// two do not share a value object.
TEST(ScriptCopyTest, CopiesDeclarationsWithTheirOwnValues)
{
    NodeRef<VrmlNodeScript> script(new VrmlNodeScript);
    script->addEventIn("go", VrmlField::SFBOOL);
    script->addField("speed", VrmlField::SFFLOAT, nullptr);
    script->setField("speed", VrmlSFFloat(3.0f));

    // The clone comes back as a plain VrmlNode, and asScript gives access to the declarations. The
    // NodeRef keeps the copy alive while that raw pointer is used.
    NodeRef<VrmlNode> copied(script->cloneSelf());
    VrmlNodeScript* copy = copied->asScript();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->eventInType("go"), VrmlField::SFBOOL);
    script->setField("speed", VrmlSFFloat(4.0f));
    EXPECT_EQ(copy->fields()[0].value->asSFFloat()->get(), 3.0f);
}

// A node held only by a Script field is copied once per copy of the Script, also
// when the Script is copied again in a later pass (as every PROTO instance does).
TEST(ScriptCopyTest, NodesInOwnFieldsAreCopiedInEveryPass)
{
    NodeRef<VrmlNodeScript> script(new VrmlNodeScript);
    NodeRef<VrmlNodeWorldInfo> held(new VrmlNodeWorldInfo);
    script->addField("target", VrmlField::SFNODE, nullptr);
    script->setField("target", VrmlSFNode(held.get()));

    for (int pass = 0; pass < 2; ++pass) {
        // Each pass gets a new scope and cleared clone marks, so the second one starts as the
        // first did and cannot lean on what was copied before.
        VrmlScope scope(nullptr);
        script->clearCloneMarks();
        NodeRef<VrmlNode> copy(script->cloneInScope(&scope));
        const VrmlField* value = copy->asScript()->fields()[0].value.get();
        VrmlNode* target = value->asSFNode()->get();
        // Null would mean that the held node was lost in the copy; the original pointer, checked
        // next, would mean that it was shared instead of copied.
        EXPECT_NE(target, nullptr) << "pass " << pass;
        EXPECT_NE(target, held.get()) << "pass " << pass;
    }
}

// No engine factory is installed here, so each of the two events tries to start an engine, leaves
// one initialize line and is then dropped.
TEST(ScriptEventTest, WithoutAnEngineEventsAreDroppedAfterTryingToStartOne)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeScript> script(new VrmlNodeScript(&scene));
    script->setName("Logic");
    script->setField("url", VrmlMFString("javascript: function go() {}"));
    script->addEventIn("go", VrmlField::SFBOOL);
    probe.listenTo(*script, "url_changed");

    SystemCapture capture;
    const VrmlSFBool on(true);
    script->eventIn(1.0, "go", &on);
    const VrmlMFString url("other.js");
    // With no engine even set_url is dropped: the url keeps its first value and no url_changed is
    // sent.
    script->eventIn(1.0, "set_url", &url);
    scene.update(1.0);

    EXPECT_EQ(capture.debugs(), "Script.Logic::initialize\nScript.Logic::initialize\n");
    EXPECT_TRUE(probe.events.empty());
    EXPECT_EQ(script->eventsHandled(), 0);
    EXPECT_EQ(script->getUrl().size(), 1u);
    EXPECT_STREQ(script->getUrl().get(0), "javascript: function go() {}");
}

// The node is added twice on purpose. Both calls are traced, but only the first tries to start an
// engine, so the initialize line stands once between two equal trace lines.
TEST(ScriptEventTest, JoiningASceneIsTracedAndTriesToStartAnEngine)
{
    VrmlScene scene;
    NodeRef<VrmlNodeScript> script(new VrmlNodeScript);
    script->setName("Logic");

    SystemCapture capture;
    script->addToScene(&scene, "base.wrl");
    script->addToScene(&scene, "base.wrl");

    char expected[256];
    // The expected text is built at run time because the addresses change from run to run and the
    // form of %p depends on the platform.
    std::snprintf(expected, sizeof expected, "VrmlNodeScript::Logic 0x%p addToScene 0x%p\n",
                  static_cast<void*>(script.get()), static_cast<void*>(&scene));
    EXPECT_EQ(capture.debugs(), std::string(expected) + "Script.Logic::initialize\n" + expected);
    EXPECT_STREQ(script->getBaseUrl().get(), "base.wrl");
}

// An engine that answers every event on "go" by setting "done" to the event's time.
class EchoEngine : public ScriptEngine {
public:
    // Keeps a reference to the script without owning it, so the script must outlive its engine.
    explicit EchoEngine(VrmlNodeScript& script) : script_(script) {}
    void processEvent(double timeStamp, const char* eventInName, const VrmlField&) override
    {
        // The name arrives without its prefix: an event sent as set_go is recorded here as go.
        received.push_back(eventInName);
        script_.setEventOut("done", VrmlSFTime(timeStamp));
    }
    // Static because the engine is created inside the factory, where the test has no pointer to
    // it. All engines share the list, so it has to be emptied before each use.
    static inline std::vector<std::string> received;

private:
    VrmlNodeScript& script_;
};

// Installs the echo factory for the life of the object and puts the previous one back at the end,
// also when a test returns early. Without that, later tests that count on having no engine would
// get this one.
class InstalledEngine {
public:
    InstalledEngine()
        : previous_(ScriptEngine::setFactory([](const VrmlMFString&, VrmlNodeScript& script) {
              return std::unique_ptr<ScriptEngine>(new EchoEngine(script));
          }))
    {
        // Drops the names recorded by an earlier test, which would otherwise show up in this one.
        EchoEngine::received.clear();
    }
    ~InstalledEngine() { ScriptEngine::setFactory(previous_); }

private:
    ScriptEngine::Factory previous_;
};

// Follows an event through the engine and back: set_go reaches processEvent, which sets done to
// the event's time, and the probe sees "done 4" after the update.
TEST(ScriptEventTest, EngineReceivesEventInsAndItsEventOutsAreSent)
{
    // Declared first so that the factory is in place before the script handles an event and is
    // removed only after the script reference has gone.
    InstalledEngine engine;
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeScript> script(new VrmlNodeScript(&scene));
    script->setField("url", VrmlMFString("echo.js"));
    script->addEventIn("go", VrmlField::SFBOOL);
    script->addEventOut("done", VrmlField::SFTIME);
    script->addEventOut("unused", VrmlField::SFTIME);
    probe.listenTo(*script, "done");
    // Listened to as well, to show that an eventOut the engine did not set sends nothing.
    probe.listenTo(*script, "unused");

    const VrmlSFBool on(true);
    script->eventIn(4.0, "set_go", &on);
    scene.update(4.0);

    EXPECT_TRUE(script->hasEngine());
    EXPECT_EQ(EchoEngine::received, Strings{"go"});
    EXPECT_EQ(probe.events, Strings{"done 4"});
    EXPECT_EQ(script->eventsHandled(), 1);
    EXPECT_TRUE(script->eventIns()[0].set);
}

}  // namespace

namespace {

// The common idiom *DEF SCRIPT Script { field SFNode self USE SCRIPT }* must not
// keep the Script alive through its own field (the sanitizer build reports leaks).
TEST(ScriptFieldTest, HoldingItselfDoesNotKeepTheScriptAlive)
{
    // A raw pointer with one explicit retain makes the expected reference count exact.
    auto* script = new VrmlNodeScript;
    script->retain();
    // The temporary SFNode is gone after this statement, so the count checked below includes
    // nothing held by it. The two fields cover both ways in: an initial value and a later
    // setField.
    script->addField("self", VrmlField::SFNODE, std::make_unique<VrmlSFNode>(script).get());
    script->addField("again", VrmlField::SFNODE, nullptr);
    script->setField("again", VrmlSFNode(script));
    // Only the explicit retain counts. If either field held a counted reference, the final release
    // could not bring the count to zero and the script would leak.
    EXPECT_EQ(script->refCount(), 1);
    EXPECT_TRUE(script->fields()[0].refersToScript);
    EXPECT_TRUE(script->fields()[1].refersToScript);

    // Declared before the copy's reference, so the scope and its name entry are still there when
    // that reference is dropped.
    VrmlScope scope(nullptr);
    script->setName("SCRIPT", nullptr);
    script->clearCloneMarks();
    NodeRef<VrmlNode> copy(script->cloneInScope(&scope));
    // The copy's field must be marked as referring to a script too, or copying would bring back
    // the cycle that the original avoids.
    EXPECT_TRUE(copy->asScript()->fields()[0].refersToScript);
    EXPECT_EQ(copy->refCount(), 2);   // the scope's name entry and the test's reference
    // Gives up the reference taken at the start; the pointer must not be used after this.
    script->release();
}

}  // namespace
