/*
 * Builds scenes from small worlds written to a temporary folder and checks what VrmlScene makes of
 * them: nodes under the root, names in the scope, bound viewpoint and fog, and the exact messages
 * reported. Most tests write the files, install a SystemCapture, construct the scene and then
 * reach nodes through root() or scope(). The capture comes before the scene because loading
 * happens in the constructor. The last tests drive the event queue, the bind stacks and a
 * scheduled replacement directly, with update() performing what was queued.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "orrery/OrreryVersion.h"
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/DocumentLoader.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/SceneTestSupport.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

namespace {

TEST(Scene, LibraryNameAndVersion)
{
    VrmlScene scene;
    EXPECT_STREQ(scene.libraryName(), "Orrery");
    EXPECT_STREQ(scene.libraryVersion(), ORRERY_VERSION_STRING);
    EXPECT_FALSE(scene.loadSucceeded());
    EXPECT_EQ(scene.root()->childCount(), 0u);
}

// Files that open but yield no top-level node, and files that do not open, are
// "Couldn't load" and leave the root empty.
struct UnloadableCase {
    const char* name;
    const char* fileText;  // null: no file at all
    const char* parseErrors;
    const char* reason;  // what "Couldn't load" names after the path
};

const UnloadableCase kUnloadable[] = {
    {"HeaderOnly", "#VRML V2.0 utf8\n", "", "no nodes in the file"},
    {"OnlyPrototypes", "#VRML V2.0 utf8\nPROTO P [ ] { Group { } }\nEXTERNPROTO E [ ] \"e.wrl\"\n", "",
     "no nodes in the file"},
    {"SyntaxErrorBeforeFirstNode", "#VRML V2.0 utf8\nGroup { children [ }\n", "Error near line 2: parse error\n",
     "no nodes in the file"},
    {"WrongHeader", "#VRML V1.0 ascii\nGroup { }\n", "Error near line 2: parse error\n", "no nodes in the file"},
    {"MissingFile", nullptr, "", "No such file or directory"},
};

class SceneUnloadable : public testing::TestWithParam<UnloadableCase> {};

// A scene made for a library user's own loader refuses to be made without one.
TEST(Scene, RequiresADocumentLoader)
{
    EXPECT_THROW(VrmlScene(std::unique_ptr<DocumentLoader>(), "x.wrl"), std::invalid_argument);
}

TEST_P(SceneUnloadable, CouldNotLoad)
{
    const UnloadableCase& c = GetParam();
    TempWorldDir dir;
    // write puts the text down as it stands, since the header is itself under test here;
    // writeWorld would add one. A null fileText gives a path to which nothing was written.
    const std::string path = c.fileText ? dir.write("world.wrl", c.fileText) : dir.file("world.wrl");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    EXPECT_FALSE(scene.loadSucceeded());
    EXPECT_EQ(capture.errors(), std::string(c.parseErrors) + "Couldn't load '" + path + "': " + c.reason + ".\n");
    EXPECT_EQ(scene.root()->childCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneUnloadable, testing::ValuesIn(kUnloadable),
                         [](const testing::TestParamInfo<UnloadableCase>& info) { return std::string(info.param.name); });

TEST(Scene, SyntaxErrorAfterTwoNodesKeepsThem)
{
    TempWorldDir dir;
    const std::string path =
        dir.writeWorld("world.wrl", "DEF A Group { }\nDEF B Transform { }\nGroup { children [ }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    EXPECT_TRUE(scene.loadSucceeded());
    EXPECT_EQ(capture.errors(), "Error near line 4: parse error\n");
    ASSERT_EQ(scene.root()->childCount(), 2u);
    EXPECT_STREQ(scene.root()->child(0)->name(), "A");
    EXPECT_STREQ(scene.root()->child(1)->name(), "B");
    EXPECT_EQ(scene.root()->child(1)->scene(), &scene);
    EXPECT_EQ(scene.scope()->findNode("B"), scene.root()->child(1));
    EXPECT_STREQ(scene.urlText(), path.c_str());
}

// fieldValue reads any declared field of any node, so that a program can walk a world
// without knowing the node classes: built-in members, inherited ones, PROTO instance
// values and their declared defaults; nothing for undeclared names or fields without
// a value kept (Script's own fields are not read through the declaration).
TEST(Scene, FieldValueReadsDeclaredFieldsOfAnyNode)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld(
        "world.wrl",
        "PROTO P [ field SFFloat size 2 field SFNode part NULL ] { Group { } }\n"
        "DEF T Transform { translation 1 2 3 children [ DEF S Shape { geometry Box { } } ] }\n"
        "DEF I P { part DEF M Material { } }\n");
    SystemCapture capture;
    VrmlScene scene(path.c_str());
    ASSERT_TRUE(scene.loadSucceeded());
    VrmlNode* transform = scene.scope()->findNode("T");
    VrmlNode* shape = scene.scope()->findNode("S");
    VrmlNode* instance = scene.scope()->findNode("I");
    ASSERT_TRUE(transform && shape && instance);

    ASSERT_NE(transform->fieldValue("translation"), nullptr);
    EXPECT_EQ(transform->fieldValue("translation")->typeName(), std::string("SFVec3f"));
    const VrmlField* children = transform->fieldValue("children");   // declared by the group base
    ASSERT_TRUE(children && children->asMFNode());
    EXPECT_EQ(children->asMFNode()->get(0), shape);
    ASSERT_TRUE(shape->fieldValue("geometry") && shape->fieldValue("geometry")->asSFNode());
    EXPECT_STREQ(shape->fieldValue("geometry")->asSFNode()->get()->typeName(), "Box");

    const VrmlField* part = instance->fieldValue("part");
    ASSERT_TRUE(part && part->asSFNode());
    // M was defined inside an instance's field value, yet it lands in the scope of the world as T
    // and S do.
    EXPECT_EQ(part->asSFNode()->get(), scene.scope()->findNode("M"));
    const VrmlField* size = instance->fieldValue("size");
    ASSERT_TRUE(size && size->asSFFloat());
    // The instance sets only part, so size comes from the declared default of 2.
    EXPECT_EQ(size->asSFFloat()->get(), 2.0f);

    // set_translation is an event of the exposed field translation, not a field, and fieldValue
    // does not strip the prefix.
    EXPECT_EQ(transform->fieldValue("set_translation"), nullptr);
    EXPECT_EQ(transform->fieldValue("nothing"), nullptr);
    EXPECT_EQ(instance->fieldValue("nothing"), nullptr);
    EXPECT_EQ(capture.all(), "");
}

// A PROTO instance that holds itself through an IS-mapped MFNode field is freed with
// the scene (the leak checker of the sanitizer build watches this).
TEST(Scene, InstanceHoldingItselfThroughAnIsMappedFieldIsFreed)
{
    TempWorldDir dir;
    // Two cycles: X reaches itself through a Group in its own field, while Y sits directly in its
    // own. Reference counts alone would not reach zero here, so the cycle has to be broken when
    // the scene is destroyed at the end of the test.
    const std::string path = dir.writeWorld(
        "world.wrl", "PROTO P [ field MFNode kids [ ] ] { Group { children IS kids } }\n"
                     "DEF X P { kids [ Group { children USE X } ] }\n"
                     "DEF Y P { kids USE Y }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    EXPECT_TRUE(scene.loadSucceeded());
}

TEST(Scene, FirstViewpointIsBoundAndFragmentBindsByName)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld(
        "world.wrl",
        "Group { children DEF First Viewpoint { } }\nDEF Other Viewpoint { }\nDEF Fog1 Fog { } Fog { }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    ASSERT_TRUE(scene.loadSucceeded());
    ASSERT_NE(scene.boundViewpoint(), nullptr);
    // First wins although it is nested in a Group, because it is read before Other; Fog1 wins over
    // the unnamed Fog in the same way.
    EXPECT_STREQ(scene.boundViewpoint()->name(), "First");
    ASSERT_NE(scene.boundFog(), nullptr);
    EXPECT_STREQ(scene.boundFog()->name(), "Fog1");
    EXPECT_EQ(scene.boundBackground(), nullptr);
    EXPECT_TRUE(scene.headlightWanted());

    // "#name" binds within the current world.
    EXPECT_TRUE(scene.loadWorld("#Other"));
    EXPECT_STREQ(scene.boundViewpoint()->name(), "Other");
    // An unknown name still counts as success and leaves the binding alone.
    EXPECT_TRUE(scene.loadWorld("#NoSuchNode"));
    EXPECT_STREQ(scene.boundViewpoint()->name(), "Other");

    // A url with a fragment loads the world again and binds the named node.
    EXPECT_TRUE(scene.loadWorld((path + "#Other").c_str()));
    ASSERT_NE(scene.boundViewpoint(), nullptr);
    EXPECT_STREQ(scene.boundViewpoint()->name(), "Other");
    // Two and not four: the viewpoints of the replaced world are no longer counted.
    EXPECT_EQ(scene.viewpointCount(), 2);
    EXPECT_EQ(capture.errors(), "");
}

TEST(Scene, FailedLoadKeepsThePreviousWorld)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld("world.wrl", "DEF A Group { }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    // The old world may be dropped only after the new one was read, or this failure would leave
    // the root empty.
    EXPECT_FALSE(scene.loadWorld(dir.file("missing.wrl").c_str()));
    ASSERT_EQ(scene.root()->childCount(), 1u);
    EXPECT_STREQ(scene.root()->child(0)->name(), "A");
}

TEST(Scene, InlineTriesItsUrlsInOrder)
{
    TempWorldDir dir;
    dir.writeWorld("ok.wrl", "DEF Loaded Group { }\n");
    // The first url fails with a warning, the urn is passed over without one, and the third loads,
    // resolved against the folder of world.wrl.
    const std::string path =
        dir.writeWorld("world.wrl", "Inline { url [ \"missing.wrl\" \"urn:x\" \"ok.wrl\" ] }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    ASSERT_TRUE(scene.loadSucceeded());
    EXPECT_EQ(capture.warnings(),
              std::string("Warning: Couldn't read url 'missing.wrl': ") + std::strerror(ENOENT) + "\n");
    ASSERT_EQ(scene.root()->childCount(), 1u);
    VrmlNodeGroup* inlined = scene.root()->child(0)->asGroup();
    ASSERT_NE(inlined, nullptr);
    ASSERT_EQ(inlined->childCount(), 1u);
    EXPECT_STREQ(inlined->child(0)->name(), "Loaded");
}

TEST(Scene, InlineWithOnlyAMissingUrlReportsOnce)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld("world.wrl", "Inline { url \"missing.wrl\" }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    // On the first load the Inline has not recorded a base url of its own yet.
    EXPECT_EQ(capture.warnings(), "Warning: couldn't load Inline missing.wrl (relative <null>)\n");
    ASSERT_EQ(scene.root()->childCount(), 1u);
    EXPECT_EQ(scene.root()->child(0)->asGroup()->childCount(), 0u);
}

// One file inlined many times (here also through another spelling of its url) is read
// once: every Inline shows the same nodes and names, and the world holds one copy.
TEST(Scene, InlinesOfOneFileShareOneReading)
{
    TempWorldDir dir;
    dir.writeWorld("part.wrl", "DEF Part Group { }\n");
    std::string world = "Inline { url \"./part.wrl\" }\n";
    for (int i = 0; i < 200; ++i) world += "Inline { url \"part.wrl\" }\n";
    const std::string path = dir.writeWorld("world.wrl", world);
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    EXPECT_EQ(capture.all(), "");
    ASSERT_EQ(scene.root()->childCount(), 201u);
    // The reference for the loop below, which compares nodes and scopes by address: equal names
    // would also appear if the file were read again for each Inline.
    const VrmlNodeInline* second = scene.root()->child(1)->asInline();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->childCount(), 1u);
    EXPECT_STREQ(second->child(0)->name(), "Part");
    for (std::size_t i = 2; i < 201; ++i) {
        const VrmlNodeInline* inlined = scene.root()->child(i)->asInline();
        ASSERT_EQ(inlined->childCount(), 1u);
        EXPECT_EQ(inlined->child(0), second->child(0));
        EXPECT_EQ(inlined->loadedScope(), second->loadedScope());
    }
}

TEST(Scene, NestedInlineResolvesAgainstTheInnerFile)
{
    TempWorldDir dir;
    // c.wrl exists only in sub, so the Inline in b.wrl finds it only when its url is taken
    // relative to b.wrl; against a.wrl it would be missing and leave a warning.
    dir.writeWorld("sub/c.wrl", "DEF Innermost Group { }\n");
    dir.writeWorld("sub/b.wrl", "Inline { url \"c.wrl\" }\n");
    const std::string path = dir.writeWorld("a.wrl", "Inline { url \"sub/b.wrl\" }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    EXPECT_EQ(capture.all(), "");
    ASSERT_EQ(scene.root()->childCount(), 1u);
    VrmlNodeGroup* outer = scene.root()->child(0)->asGroup();
    ASSERT_EQ(outer->childCount(), 1u);
    VrmlNodeGroup* inner = outer->child(0)->asGroup();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->childCount(), 1u);
    EXPECT_STREQ(inner->child(0)->name(), "Innermost");
}

TEST(Scene, ExternPrototypeChoosesByFragmentOrLastDeclared)
{
    TempWorldDir dir;
    dir.writeWorld("protos.wrl",
                   "PROTO Wheel [ field SFVec3f at 0 0 0 ] { Transform { translation IS at } }\n"
                   "PROTO Last [ ] { Group { } }\n");
    // W names Wheel by fragment. L has none: after missing.wrl fails it takes the last prototype
    // of protos.wrl, which is Last. Were the fragment ignored, W would become a Group and the
    // asTransform check below would fail.
    const std::string path = dir.writeWorld(
        "world.wrl",
        "EXTERNPROTO W [ field SFVec3f at ] \"protos.wrl#Wheel\"\n"
        "EXTERNPROTO L [ ] [ \"missing.wrl\" \"protos.wrl\" ]\n"
        "W { at 1 2 3 } L { }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    ASSERT_TRUE(scene.loadSucceeded());
    EXPECT_EQ(capture.warnings(),
              std::string("Warning: Couldn't read EXTERNPROTO url 'missing.wrl': ") + std::strerror(ENOENT) + "\n");
    ASSERT_EQ(scene.root()->childCount(), 2u);
    VrmlNode* wheel = scene.root()->child(0);
    ASSERT_NE(wheel->asProto(), nullptr);
    // An instance answers for the node in its body: W is a prototype instance and a Transform at
    // once, while L, whose body is a Group, gives null for asTransform.
    ASSERT_NE(wheel->asTransform(), nullptr);
    EXPECT_EQ(scene.root()->child(1)->asTransform(), nullptr);
    EXPECT_NE(scene.root()->child(1)->asGroup(), nullptr);
    EXPECT_EQ(std::string(wheel->nodeDecl()->loadedUrl()), dir.file("protos.wrl#Wheel"));
}

TEST(Scene, LoadFirstUrlLoadsWorldsAndHandsOtherUrlsToTheBrowser)
{
    TempWorldDir dir;
    // Start comes first and would be bound by default, so finding View bound shows that the
    // fragment was used.
    const std::string model = dir.writeWorld("model.wrl", "DEF Start Viewpoint { } DEF View Viewpoint { }\n");
    SystemCapture capture(false);
    VrmlScene scene;

    VrmlMFString page(dir.file("page.html").c_str());
    EXPECT_FALSE(scene.loadFirstUrl(&page, nullptr));

    const std::string withView = model + "#View";
    // The null entry and the page are passed over, one after the other, until the world in third
    // place loads.
    const char* urls[] = {nullptr, "page.html", withView.c_str()};
    VrmlMFString list(3, urls);
    EXPECT_TRUE(scene.loadFirstUrl(&list, nullptr));
    ASSERT_NE(scene.boundViewpoint(), nullptr);
    EXPECT_STREQ(scene.boundViewpoint()->name(), "View");
}

// A node that records the events delivered to it.
class RecordingNode : public VrmlNode {
public:
    RecordingNode() : VrmlNode(nullptr) {}
    VrmlNode* cloneSelf() const override { return nullptr; }
    // Keeps the name as a std::string copy, so the record does not depend on the event's own
    // storage after delivery. Time and value are ignored.
    void eventIn(double, const char* eventName, const VrmlField*) override { received.emplace_back(eventName); }
    std::vector<std::string> received;
};

TEST(Scene, FullEventQueueDropsTheOldest)
{
    SystemCapture capture(false);
    VrmlScene scene;
    RecordingNode target;
    const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < VrmlScene::kEventQueueSize; ++i) v.push_back("e" + std::to_string(i));
        return v;
    }();
    for (const std::string& name : names) scene.postEvent(1.0, new VrmlSFBool(true), &target, name.c_str());
    // The queue holds one event fewer than its size. Posting e0 to e399 at a size of 400 therefore
    // pushes out e0 and leaves 399, delivered in posting order from e1. The literal names below
    // are tied to that size and change with it.
    EXPECT_EQ(scene.pendingEventCount(), VrmlScene::kEventQueueSize - 1);

    scene.update(1.0);
    EXPECT_EQ(scene.pendingEventCount(), 0);
    ASSERT_EQ(target.received.size(), static_cast<std::size_t>(VrmlScene::kEventQueueSize - 1));
    EXPECT_EQ(target.received.front(), "e1");
    EXPECT_EQ(target.received.back(), "e399");
    // The target joined the scene before its first delivery.
    EXPECT_EQ(target.scene(), &scene);
}

TEST(Scene, BindStackKeepsOneEntryPerNode)
{
    VrmlScene scene;
    RecordingNode a, b;
    // The nodes are local variables, so the test holds a reference of its own; without it
    // dropBound would give up the last reference to an object that was not made with new.
    a.retain();
    b.retain();
    scene.pushBound(scene.fogStack(), &a);
    scene.pushBound(scene.fogStack(), &b);
    // a is already on the stack: it moves to the front without a second entry or a second
    // reference. The order goes from b, a to a, b, and the count stays 2, one for the test and one
    // for the stack.
    scene.pushBound(scene.fogStack(), &a);
    ASSERT_EQ(scene.fogStack().size(), 2u);
    EXPECT_EQ(scene.fogStack().front(), &a);
    EXPECT_EQ(a.refCount(), 2);
    scene.dropBound(scene.fogStack(), &a);
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(scene.fogStack().front(), &b);
    // Changes to the fog stack do not mark a new view; a push on the viewpoint stack does.
    EXPECT_FALSE(scene.isNewView());
    scene.pushBound(scene.viewpointStack(), &a);
    EXPECT_TRUE(scene.isNewView());
    // The scene was declared first and outlives both nodes, so its stacks must be empty of them
    // before the test ends.
    scene.dropBound(scene.viewpointStack(), &a);
    scene.dropBound(scene.fogStack(), &b);
    EXPECT_EQ(b.refCount(), 1);
}

TEST(Scene, ReplacementIsScheduledOnceAndPerformedByUpdate)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld("world.wrl", "DEF Old Group { }\n");
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    int worldChanges = 0;
    // Sums the reasons, so the total of 1 at the end stands for one call with reason 1; a repeat
    // of it would give 2.
    scene.addWorldObserver([&](int reason) { worldChanges += reason; });

    VrmlMFNode first(new VrmlNodeGroup(nullptr));
    VrmlMFNode second(new VrmlNodeTransform(nullptr));
    scene.scheduleReplace(first, std::make_unique<VrmlScope>(nullptr));
    // Has no effect, because a replacement is already waiting: the first one wins, and the root
    // keeps the old world until update.
    scene.scheduleReplace(second, std::make_unique<VrmlScope>(nullptr));
    EXPECT_EQ(scene.root()->childCount(), 1u);
    scene.update(1.0);
    ASSERT_EQ(scene.root()->childCount(), 1u);
    EXPECT_EQ(scene.root()->child(0), first[0]);
    EXPECT_EQ(worldChanges, 1);
}

}  // namespace
