/*
 * Checks how a scope finds node types and DEF names, and which references it holds. A type is
 * looked for in the scope, then outwards through its parents and among the built-in types, whereas
 * a DEF name is found only in the scope it was entered in. Entering a node or declaration takes a
 * reference that the scope gives back when it is destroyed, so tests that watch the counts hold
 * one of their own. The last test counts lookup steps, which makes cost checkable without
 * measuring time.
 */
#include "orrery/node/VrmlScope.h"

#include "orrery/node/VrmlNodeDecl.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// The declaration comes back with no references. Handed straight to addNodeDecl it belongs to the
// scope alone; a test that wants to look at it after a refusal has to retain it first.
VrmlNodeDecl* newDecl(const char* name) { return new VrmlNodeDecl(name); }

} // namespace

TEST(VrmlScopeBuiltIns, RegisteredOnceWithAllStandardTypes)
{
    VrmlScope first;
    // Read once a scope exists, so registering the types again for the second one would raise the
    // number.
    std::size_t count = VrmlScope::builtInCount();
    VrmlScope second(&first);
    EXPECT_EQ(VrmlScope::builtInCount(), count);
    // Has to be changed along with the set of built-in types.
    EXPECT_EQ(count, 54u);
    for (const char* name : {"Anchor", "Group", "IndexedFaceSet", "Transform", "WorldInfo"}) {
        VrmlNodeDecl* decl = second.findDecl(name);
        ASSERT_NE(decl, nullptr) << name;
        EXPECT_STREQ(decl->name(), name);
    }
    // Type names are matched with their case.
    EXPECT_EQ(first.findDecl("group"), nullptr);
}

TEST(VrmlScopeTypes, ProtoNamedLikeAKnownTypeIsRefused)
{
    SystemCapture capture;
    VrmlScope scope;
    VrmlNodeDecl* builtIn = scope.findDecl("Group");
    ASSERT_NE(builtIn, nullptr);
    VrmlNodeDecl* proto = newDecl("Group");
    // Keeps the refused declaration alive: the count of 1 below shows that the scope took no
    // reference.
    proto->retain();
    scope.addNodeDecl(proto);
    EXPECT_EQ(capture.warnings(), "Warning: PROTO Group already defined\n");
    EXPECT_EQ(scope.findDecl("Group"), builtIn);
    EXPECT_EQ(scope.findLocalDecl("Group"), nullptr);
    EXPECT_EQ(proto->refCount(), 1);
    proto->release();

    // Drops the warning about Group, so the final comparison also proves that the first Mine was
    // accepted silently.
    capture.clear();
    scope.addNodeDecl(newDecl("Mine"));
    VrmlNodeDecl* again = newDecl("Mine");
    again->retain();
    scope.addNodeDecl(again);
    EXPECT_EQ(again->refCount(), 1);
    again->release();
    EXPECT_EQ(capture.warnings(), "Warning: PROTO Mine already defined\n");
}

TEST(VrmlScopeTypes, ProtoScopesSeeOutwardsOnly)
{
    VrmlScope file;
    file.addNodeDecl(newDecl("Outer"));
    VrmlNodeDecl* outer = file.findLocalDecl("Outer");
    // The body's scope belongs to the declaration and has the file's scope as its parent, so it
    // must not be deleted here.
    VrmlScope* body = outer->openScope(&file);
    body->addNodeDecl(newDecl("Inner"));

    EXPECT_NE(body->findDecl("Inner"), nullptr);
    EXPECT_EQ(file.findDecl("Inner"), nullptr);
    EXPECT_EQ(body->findDecl("Outer"), outer);
    EXPECT_EQ(body->findLocalDecl("Outer"), nullptr);
    EXPECT_NE(body->findDecl("Group"), nullptr);

    Ref<TestNode> defined(new TestNode);
    defined->setName("Car", &file);
    EXPECT_EQ(file.findNode("Car"), defined.get());
    // Unlike the type Outer, a DEF name of the enclosing scope stays hidden from the PROTO body.
    EXPECT_EQ(body->findNode("Car"), nullptr);
}

TEST(VrmlScopeNames, ReusedNameFindsTheNewestAndRemovalDropsAllEntries)
{
    VrmlScope scope;
    Ref<TestNode> first(new TestNode);
    Ref<TestNode> second(new TestNode);
    first->setName("X", &scope);
    second->setName("X", &scope);
    EXPECT_EQ(scope.findNode("X"), second.get());
    scope.addNodeName(second.get());
    // One reference from the Ref and one for each of the two entries under X.
    EXPECT_EQ(second->refCount(), 3);
    scope.removeNodeName(second.get());
    // A single removal took out both entries of second, so the older node shows again.
    EXPECT_EQ(scope.findNode("X"), first.get());
    EXPECT_EQ(second->refCount(), 3);   // removal does not release
    // Gives back the references of the two removed entries; without this the node would never be
    // freed.
    second->release();
    second->release();
}

TEST(VrmlScopeTypes, FirstLocalDeclIsTheNewestWithAReferenceForTheCaller)
{
    VrmlScope scope;
    EXPECT_EQ(scope.firstLocalDecl(), nullptr);
    scope.addNodeDecl(newDecl("A"));
    scope.addNodeDecl(newDecl("B"));
    VrmlNodeDecl* first = scope.firstLocalDecl();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name(), "B");
    // One reference is the scope's and one was taken for the caller, who has to release it.
    EXPECT_EQ(first->refCount(), 2);
    first->release();
}

TEST(VrmlScopeLifetime, DestroyingTheScopeReleasesItsNodesAndDeclarations)
{
    auto* scope = new VrmlScope;
    auto* node = new TestNode;
    // The scope's entry is the node's only owner, so node is a dead pointer once the scope is
    // deleted. The declaration is retained separately so that its count can still be read
    // afterwards.
    node->setName("N", scope);
    auto* decl = newDecl("D");
    decl->retain();
    scope->addNodeDecl(decl);
    EXPECT_EQ(node->refCount(), 1);
    EXPECT_EQ(decl->refCount(), 2);
    delete scope;   // destroys the node
    EXPECT_EQ(decl->refCount(), 1);
    decl->release();
}

TEST(VrmlScopeNames, LookupComparesTheCurrentName)
{
    VrmlScope scope;
    Ref<TestNode> node(new TestNode);
    node->setName("Old", &scope);
    EXPECT_EQ(scope.findNode("Old"), node.get());
    node->setName("New", nullptr);   // renamed without the scope: the entry stays
    EXPECT_EQ(scope.findNode("Old"), nullptr);
    // The entry was made under Old but answers to New, so changing a name without the scope still
    // changes what lookups find.
    EXPECT_EQ(scope.findNode("New"), node.get());
}

// Names are found through each scope's index: N nested PROTO scopes, each looking up the
// outermost PROTO's name, a PROTO of its parent and a built-in (as the PROTOs of a deeply
// nested world do), enter a number of scopes that grows with N, not N squared; a scope
// holding N declarations finds each in one step.
TEST(VrmlScopeTypes, LookupCostGrowsLinearlyWithNestingAndDeclarations)
{
    const auto nestedSteps = [](int levels) {
        VrmlScope top;
        VrmlNodeDecl* outer = newDecl("Outer");
        // Holding the declaration across the call keeps it valid whether or not the scope accepts
        // it; the release then leaves the scope as its owner.
        outer->retain();
        top.addNodeDecl(outer);
        outer->release();
        // Child scopes point at their parents, so each is allocated on its own: growing the vector
        // moves the pointers but leaves the scopes in place.
        std::vector<std::unique_ptr<VrmlScope>> scopes;
        VrmlScope* parent = &top;
        std::uint64_t steps = 0;
        for (int level = 0; level < levels; ++level) {
            scopes.push_back(std::make_unique<VrmlScope>(parent));
            VrmlScope& scope = *scopes.back();
            VrmlNodeDecl* own = newDecl(("Level" + std::to_string(level)).c_str());
            own->retain();
            scope.addNodeDecl(own);
            own->release();
            EXPECT_EQ(scope.findDecl("Outer"), outer);
            EXPECT_NE(scope.findDecl("Group"), nullptr);
            // Level 0 has only top above it, so there is no earlier LevelN to look for.
            if (level > 0) { EXPECT_NE(scope.findDecl(("Level" + std::to_string(level - 1)).c_str()), nullptr); }
            steps += scope.lookupSteps();
            parent = &scope;
        }
        // Taken apart innermost first, as PROTO bodies are.
        while (!scopes.empty()) scopes.pop_back();
        return steps;
    };
    const std::uint64_t atN = nestedSteps(2000);
    const std::uint64_t at2N = nestedSteps(4000);
    // Twice the nesting should cost about twice the steps, and the limit leaves room up to 2.5
    // times. Walking through all parents at each level would come to about four times.
    EXPECT_LE(at2N, atN * 5 / 2) << atN << " -> " << at2N;

    const auto flatSteps = [](int count) {
        VrmlScope scope;
        for (int i = 0; i < count; ++i) {
            VrmlNodeDecl* decl = newDecl(("P" + std::to_string(i)).c_str());
            decl->retain();
            scope.addNodeDecl(decl);  // a name declared nowhere yet: no scope entered
            decl->release();
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_NE(scope.findLocalDecl(("P" + std::to_string(i)).c_str()), nullptr);
            EXPECT_NE(scope.findDecl(("P" + std::to_string(i)).c_str()), nullptr);
        }
        return scope.lookupSteps();
    };
    // Adding costs nothing, and the two lookups of a name together cost one step, so 4000 names
    // give exactly 4000.
    EXPECT_EQ(flatSteps(4000), 4000u);
}
