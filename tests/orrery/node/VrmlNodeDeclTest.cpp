/*
 * Takes node type declarations through their life: declaring fields and events, mapping them with
 * IS to nodes in a body, making instances and fetching a body for an EXTERNPROTO. Declarations are
 * reference counted, so makeDecl returns an owner that releases instead of deleting. In the body
 * test the nodes and mappings go in first, because the first call to implementation() is what
 * pushes the defaults into the mapped nodes. The fetch tests pass a loader that answers from the
 * global loadedDecl, which has to be set before the fetch.
 */
#include "orrery/node/VrmlNodeDecl.h"

#include "orrery/field/Fields.h"
#include "orrery/node/DocumentLoader.h"
#include "orrery/node/VrmlNodeProto.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// Gives back one reference instead of deleting, so a declaration that an instance still holds
// survives its DeclRef.
struct DeclDeleter {
    void operator()(VrmlNodeDecl* decl) const { decl->release(); }
};
using DeclRef = std::unique_ptr<VrmlNodeDecl, DeclDeleter>;

DeclRef makeDecl(const char* name, VrmlNodeDecl::Creator creator = nullptr)
{
    auto* decl = new VrmlNodeDecl(name, creator);
    // Takes the reference that DeclDeleter gives back later. With the default null creator,
    // makeNode builds a PROTO instance instead of calling a function.
    decl->retain();
    return DeclRef(decl);
}

} // namespace

TEST(VrmlNodeDeclInterface, ExposedFieldIsRecognisedByItsTriple)
{
    DeclRef decl = makeDecl("T");
    VrmlSFVec3f zero(0, 0, 0);
    // This one call makes three entries of type SFVEC3F: the field translation, the eventIn
    // set_translation and the eventOut translation_changed. The default is found under the plain
    // field name.
    decl->addExposedField("translation", VrmlField::SFVEC3F, &zero);
    decl->addField("plain", VrmlField::SFFLOAT);
    decl->addEventIn("set_half", VrmlField::SFFLOAT);
    decl->addField("half", VrmlField::SFFLOAT);
    decl->addEventOut("half_changed", VrmlField::SFTIME);   // wrong type: not exposed

    EXPECT_EQ(decl->fieldType("translation"), VrmlField::SFVEC3F);
    EXPECT_EQ(decl->eventInType("set_translation"), VrmlField::SFVEC3F);
    EXPECT_EQ(decl->eventOutType("translation_changed"), VrmlField::SFVEC3F);
    EXPECT_EQ(decl->exposedFieldType("translation"), VrmlField::SFVEC3F);
    EXPECT_EQ(decl->eventInType("translation"), VrmlField::NO_FIELD);
    EXPECT_EQ(decl->exposedFieldType("plain"), VrmlField::NO_FIELD);
    EXPECT_EQ(decl->exposedFieldType("half"), VrmlField::NO_FIELD);
    EXPECT_EQ(decl->exposedFieldType("missing"), VrmlField::NO_FIELD);
    ASSERT_NE(decl->fieldDefault("translation"), nullptr);
    EXPECT_EQ(decl->fieldDefault("translation")->type(), VrmlField::SFVEC3F);
}

TEST(VrmlNodeDeclInterface, NewestDeclarationWinsAndListsRunNewestFirst)
{
    DeclRef decl = makeDecl("T");
    decl->addField("a", VrmlField::SFFLOAT);
    decl->addField("b", VrmlField::SFBOOL);
    // The second declaration of a does not replace the first. The list then reads a (SFINT32), b,
    // a (SFFLOAT), and a lookup from the front meets the SFINT32 one.
    decl->addField("a", VrmlField::SFINT32);
    EXPECT_EQ(decl->fieldType("a"), VrmlField::SFINT32);
    ASSERT_EQ(decl->fields().size(), 3u);
    EXPECT_EQ(decl->fields()[0].name, "a");
    EXPECT_EQ(decl->fields()[1].name, "b");
}

TEST(VrmlNodeDeclInterface, UnnamedDeclaration)
{
    DeclRef decl = makeDecl(nullptr);
    // A null name is replaced by readable text, so messages can print the name without testing it.
    EXPECT_STREQ(decl->name(), "<unnamed type>");
}

TEST(VrmlNodeDeclInterface, SetFieldDefaultMessages)
{
    SystemCapture capture;
    DeclRef decl = makeDecl("Thing");
    VrmlSFFloat one(1.0f), two(2.0f);
    decl->setFieldDefault("nothing", &one);
    EXPECT_EQ(capture.errors(), "setFieldDefault for field nothing of Thing failed: no such field.");
    capture.clear();

    // A default given together with the declaration is the first one for that field and raises no
    // message.
    decl->addField("size", VrmlField::SFFLOAT, &one);
    EXPECT_EQ(capture.errors(), "");
    // The second default is reported, yet it still takes the place of the first: the field holds
    // 2.0 afterwards, not 1.0.
    decl->setFieldDefault("size", &two);
    EXPECT_EQ(capture.errors(), "Default for field size of Thing already set.");
    EXPECT_EQ(decl->fieldDefault("size")->asSFFloat()->get(), 2.0f);
}

TEST(VrmlNodeDeclInterface, AddISWritesTheDebugLineAndMapsEachList)
{
    SystemCapture capture;
    DeclRef decl = makeDecl("P");
    decl->addField("size", VrmlField::SFFLOAT);
    decl->addEventIn("size", VrmlField::SFFLOAT);   // same name in two lists: mapped twice
    decl->addEventOut("out", VrmlField::SFFLOAT);
    Ref<TestNode> body(new TestNode);
    body->setName("B");

    decl->addIS("size", body.get(), "value");
    decl->addIS("out", body.get(), "fired");
    // This name is in none of the three lists, so the call leaves its debug line and no mapping.
    decl->addIS("nowhere", body.get(), "value");
    EXPECT_EQ(capture.debugs(),
              "P::addIS(size, TestNode::B.value)\nP::addIS(out, TestNode::B.fired)\n"
              "P::addIS(nowhere, TestNode::B.value)\n");
    // The mapping for size reaches the fields and the eventIns, since both have an entry of that
    // name, while out is found among the eventOuts.
    ASSERT_EQ(decl->fields()[0].isMappings.size(), 1u);
    EXPECT_EQ(decl->fields()[0].isMappings[0].node, body.get());
    EXPECT_EQ(decl->fields()[0].isMappings[0].fieldName, "value");
    EXPECT_EQ(decl->eventIns()[0].isMappings.size(), 1u);
    EXPECT_EQ(decl->eventOuts()[0].isMappings.size(), 1u);
}

TEST(VrmlNodeDeclMakeNode, CreatorOrProtoInstance)
{
    DeclRef builtIn = makeDecl("TestNode", &TestNode::newInstance);
    Ref<VrmlNode> node(builtIn->makeNode(nullptr));
    EXPECT_EQ(node->asProto(), nullptr);
    EXPECT_NE(node->asChild(), nullptr);

    // No creator is given, so the node made below is an instance of the PROTO and points back to
    // this declaration for its type and name.
    DeclRef proto = makeDecl("Mine");
    Ref<VrmlNode> instance(proto->makeNode(nullptr));
    ASSERT_NE(instance->asProto(), nullptr);
    EXPECT_EQ(instance->nodeDecl(), proto.get());
    EXPECT_STREQ(instance->typeName(), "Mine");
    // One reference belongs to the DeclRef and one to the instance.
    EXPECT_EQ(proto->refCount(), 2);
}

TEST(VrmlNodeDeclImplementation, PushesDefaultsOnceAndLeavesMappedNodesUnnamed)
{
    DeclRef decl = makeDecl("P");
    VrmlSFFloat three(3.0f);
    decl->addField("size", VrmlField::SFFLOAT, &three);
    decl->addEventIn("poke", VrmlField::SFFLOAT);
    auto* mapped = new TestNode;
    auto* eventTarget = new TestNode;
    auto* named = new TestNode;
    named->setName("Kept");
    // The two other nodes hang below mapped, so adding mapped alone to the body brings them in as
    // well. That is why the body has size 1.
    mapped->nodes.add(eventTarget);
    mapped->nodes.add(named);
    decl->addToImplementation(mapped);
    decl->addToImplementation(mapped);   // not added twice
    // One field may feed several nodes: the default of 3 must reach value in one node and plain in
    // the other. The poke mapping is for an eventIn, which has no default to push.
    decl->addIS("size", mapped, "value");
    decl->addIS("size", named, "plain");
    decl->addIS("poke", eventTarget, "set_value");

    // The defaults go into the mapped nodes during this call, so the mappings have to be complete
    // before it.
    VrmlMFNode* body = decl->implementation();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->size(), 1u);
    // Instances find their copies of mapped nodes without names: unnamed ones stay unnamed.
    EXPECT_FALSE(mapped->hasName());
    EXPECT_FALSE(eventTarget->hasName());
    EXPECT_STREQ(named->name(), "Kept");
    EXPECT_EQ(mapped->value.get(), 3.0f);
    EXPECT_EQ(named->plain.get(), 3.0f);

    // A value unlike the default makes a second push visible: it would turn the 9 back into 3.
    mapped->value.set(9.0f);
    decl->implementation();
    EXPECT_EQ(mapped->value.get(), 9.0f);   // defaults went in once only
}

TEST(VrmlNodeDeclExtern, SetExternUrlKeepsOnlyListsAndOnlyWithoutBody)
{
    DeclRef decl = makeDecl("E");
    decl->setExternUrl(new VrmlMFString("a.wrl"), nullptr);
    ASSERT_NE(decl->externUrl(), nullptr);
    EXPECT_STREQ(decl->externUrl()->get(0), "a.wrl");
    // A value that is not an MFString is not kept, and the list set before it is dropped too, so
    // the declaration ends up without a URL.
    decl->setExternUrl(new VrmlSFString("b.wrl"), nullptr);
    EXPECT_EQ(decl->externUrl(), nullptr);

    decl->setLoadedUrl("c.wrl");
    EXPECT_STREQ(decl->loadedUrl(), "c.wrl");
    decl->setLoadedUrl(nullptr);
    EXPECT_EQ(decl->loadedUrl(), nullptr);
}

namespace {

// Borrowed by the loader, which does not own it. A test that sets it puts it back to null before
// releasing the declaration, so that no later fetch sees a stale pointer.
VrmlNodeDecl* loadedDecl = nullptr;

// Gives the declaration set in loadedDecl for every EXTERNPROTO and reads nothing else.
class FakeLoader : public DocumentLoader {
public:
    void beginLoad() override {}
    std::unique_ptr<VrmlMFNode> readWorld(Doc*, VrmlScope*, std::string*) override { return nullptr; }
    std::optional<InlineWorld> readFirstUrl(const VrmlMFString&, const Doc*, const char*,
                                            const std::function<void(const char*)>&) override
    {
        return std::nullopt;
    }
    VrmlNodeDecl* readProto(const VrmlMFString*, const Doc*) override
    {
        // The caller gets a reference of its own with the result. Without this the declarations
        // using the loaded one would release references nobody took.
        if (loadedDecl) loadedDecl->retain();
        return loadedDecl;
    }
    void forgetReadWorlds() override {}
    std::vector<VrmlNode*> takeCycleAnchors() override { return {}; }
};

} // namespace

// Every EXTERNPROTO naming one loaded declaration answers with its body and interface,
// which the loaded declaration keeps: two of them share one body.
TEST(VrmlNodeDeclExtern, FetchSharesTheLoadedBodyAndInterface)
{
    FakeLoader loader;
    auto* loaded = new VrmlNodeDecl("Loaded");
    loaded->addField("size", VrmlField::SFFLOAT);
    loaded->addToImplementation(new TestNode);
    loaded->setLoadedUrl("lib.wrl");
    loadedDecl = loaded;
    // This is the test's own reference, taken before the first fetch so that the loaded
    // declaration cannot go away while it is being checked.
    loaded->retain();

    DeclRef first = makeDecl("E");
    DeclRef second = makeDecl("F");
    for (VrmlNodeDecl* decl : {first.get(), second.get()}) {
        // A field that the loaded declaration lacks shows that the fetched interface replaces the
        // local one instead of being merged with it.
        decl->addField("old", VrmlField::SFBOOL);
        decl->setExternUrl(new VrmlMFString("lib.wrl"), nullptr);
        VrmlMFNode* body = decl->implementation(&loader);
        ASSERT_NE(body, nullptr);
        // The pointers are compared, not the contents: the body must be the same list, not a copy
        // of it.
        EXPECT_EQ(body, loaded->body());
        EXPECT_EQ(decl->fieldType("size"), VrmlField::SFFLOAT);
        EXPECT_EQ(decl->fieldType("old"), VrmlField::NO_FIELD);
        EXPECT_STREQ(decl->loadedUrl(), "lib.wrl");
    }
    // Had the first fetch moved the entries out instead of sharing them, the loaded declaration
    // would have lost its size field, and the second declaration would have found none.
    EXPECT_EQ(loaded->fieldType("size"), VrmlField::SFFLOAT);
    EXPECT_EQ(loaded->refCount(), 3);   // the test's and one for each declaration using it
    loadedDecl = nullptr;
    // The references held by first and second remain and go when those two leave scope.
    loaded->release();
}

TEST(VrmlNodeDeclExtern, FetchThatFindsNothingLeavesNoBody)
{
    FakeLoader loader;
    loadedDecl = nullptr;
    DeclRef decl = makeDecl("E");
    decl->setExternUrl(new VrmlMFString("missing.wrl"), nullptr);
    EXPECT_EQ(decl->implementation(&loader), nullptr);
    // An instance can be made even though the fetch found no body. It accepts a null scene and a
    // null URL, holds no nodes, and does not count as a child.
    Ref<VrmlNode> instance(decl->makeNode(nullptr));
    instance->addToScene(nullptr, nullptr);
    EXPECT_EQ(instance->asProto()->nodeCount(), 0u);
    EXPECT_EQ(instance->asChild(), nullptr);
}
