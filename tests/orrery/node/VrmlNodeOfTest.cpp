/*
 * Checks that node classes stacked with VrmlNodeOf handle the fields of every layer, and handle
 * them once. Shared is a family base with two plain fields and a node field; Leaf adds a plain
 * field and a list of nodes, and its template argument decides which layer prints first.
 * Declaring, setting, printing, joining a scene, copying and asking for changes all have to pass
 * through both tables, so the tests put values in both layers.
 */
#include "orrery/node/VrmlNodeOf.h"

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/VrmlScene.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace orrery;
using namespace testsupport;

namespace {

// A family base with no type of its own: one plain field, one node field, written
// in an order of its own.
class Shared : public VrmlNodeOf<Shared, VrmlNodeChild> {
public:
    // Without a type name the class gets no declaration of its own: declareType(nullptr) returns
    // null.
    static constexpr const char* kTypeName = nullptr;

    VrmlSFFloat weight{0.0f};
    VrmlSFNode part;
    VrmlSFFloat size{0.0f};

protected:
    // The base template needs this to reach the protected field table and copy constructor.
    friend VrmlNodeOf;
    using VrmlNodeOf::VrmlNodeOf;
    Shared(const Shared&) = default;

    static const VrmlFieldTable& fieldTable()
    {
        using R = VrmlPrintRule;
        static const VrmlFieldDesc descs[] = {
            vrmlField<&Shared::weight>("weight", R::exact(0)),
            vrmlExposedField<&Shared::part>("part", R::notNull()),
            vrmlField<&Shared::size>("size", R::exact(0)),
        };
        // The second argument sets the writing order apart from the declaring order: entries are
        // declared as weight, part, size and written as size, part, weight.
        static const VrmlFieldTable table(descs, {"size", "part", "weight"});
        return table;
    }
};

// A concrete class over the family, adding a plain field and a list of nodes.
template <bool InheritedFirst> class Leaf : public VrmlNodeOf<Leaf<InheritedFirst>, Shared> {
public:
    static constexpr const char* kTypeName = InheritedFirst ? "LeafInheritedFirst" : "Leaf";
    // Read when printing: true puts the fields of Shared before mass and items, false puts them
    // after.
    static constexpr bool kInheritedFieldsFirst = InheritedFirst;

    explicit Leaf(VrmlScene* scene = nullptr) : VrmlNodeOf<Leaf, Shared>(scene) {}

    VrmlSFFloat mass{0.0f};
    VrmlMFNode items;

private:
    friend VrmlNodeOf<Leaf, Shared>;
    Leaf(const Leaf&) = default;

    static const VrmlFieldTable& fieldTable()
    {
        static const VrmlFieldDesc descs[] = {
            vrmlField<&Leaf::mass>("mass", VrmlPrintRule::exact(0)),
            vrmlExposedField<&Leaf::items>("items", VrmlPrintRule::notEmpty()),
        };
        static const VrmlFieldTable table(descs);
        return table;
    }
};

std::string fieldsOf(const VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

} // namespace

TEST(VrmlNodeOfDeclaration, FamilyEntriesComeFirstAndTheFamilyHasNoTypeOfItsOwn)
{
    EXPECT_EQ(Shared::declareType(nullptr), nullptr);
    VrmlNodeDecl* decl = Leaf<false>::declareType();
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl, Leaf<false>::declareType());
    EXPECT_STREQ(decl->name(), "Leaf");
    // Newest first: the leaf's own entry was declared last.
    ASSERT_EQ(decl->fields().size(), 5u);
    // The entries were declared as weight, part, size, mass, items, so the newest is items at
    // index 0 and the oldest is weight at index 4.
    EXPECT_EQ(decl->fields()[0].name, "items");
    EXPECT_EQ(decl->fields()[4].name, "weight");
    EXPECT_EQ(decl->exposedFieldType("part"), VrmlField::SFNODE);

    Ref<VrmlNode> made(decl->makeNode(nullptr));
    EXPECT_EQ(made->nodeDecl(), decl);
}

TEST(VrmlNodeOfSetField, EachLayerTakesItsOwnNamesAndPassesTheRestOn)
{
    SystemCapture capture;
    Leaf<false> leaf;
    // The table of Leaf does not know weight, so the name goes on to Shared, which stores it. The
    // name nothing passes both layers and ends in a message.
    leaf.setField("weight", VrmlSFFloat(2.0f));
    leaf.setField("items", VrmlMFNode());
    leaf.setField("nothing", VrmlSFFloat(1.0f));
    EXPECT_EQ(leaf.weight.get(), 2.0f);
    EXPECT_NE(capture.errors().find("no such field (nothing)"), std::string::npos);
}

TEST(VrmlNodeOfPrint, OwnFieldsThenInheritedOnesUnlessTheClassSaysOtherwise)
{
    // The two leaves are different types, so the lambda takes its argument as auto. The node field
    // and the list stay empty and therefore print no line.
    auto fill = [](auto& leaf) {
        leaf.weight.set(1.0f);
        leaf.size.set(3.0f);
        leaf.mass.set(5.0f);
    };
    Leaf<false> ownFirst;
    Leaf<true> inheritedFirst;
    fill(ownFirst);
    fill(inheritedFirst);
    // The family's fields come in its own writing order (size before weight).
    EXPECT_EQ(fieldsOf(ownFirst), "\n    mass 5\n    size 3\n    weight 1");
    EXPECT_EQ(fieldsOf(inheritedFirst), "\n    size 3\n    weight 1\n    mass 5");
}

// Every layer's node fields are visited exactly once: a layer applying its base's
// entries a second time would copy (and release) the first copies again.
TEST(VrmlNodeOfVisits, NodeFieldsOfEveryLayerAreCopiedAndJoinedOnce)
{
    VrmlScene scene;
    VrmlScope scope;
    Ref<Leaf<false>> leaf(new Leaf<false>);
    Ref<TestNode> part(new TestNode);
    Ref<TestNode> item(new TestNode);
    // The nodes are put straight into the members, which joins nothing to a scene, so the counts
    // below come from the visit alone.
    leaf->part.set(part.get());
    leaf->items.add(item.get());

    // One node sits in a field of Shared and the other in a list of Leaf. A count of 0 would mean
    // a layer was skipped, and 2 that it was visited twice.
    VrmlNode::visitAddToScene(leaf.get(), &scene, "base.wrl");
    EXPECT_EQ(part->addToSceneCalls, 1);
    EXPECT_EQ(item->addToSceneCalls, 1);

    leaf->clearCloneMarks();
    Ref<VrmlNode> copy(leaf->cloneInScope(&scope));
    auto* copied = static_cast<Leaf<false>*>(copy.get());
    ASSERT_NE(part->clonedCopy(), nullptr);
    ASSERT_NE(item->clonedCopy(), nullptr);
    // The original remembers the copy made of it. Comparing that pointer with the copied field
    // shows that the field holds this copy and not the original or another one.
    EXPECT_EQ(copied->part.get(), part->clonedCopy());
    ASSERT_EQ(copied->items.size(), 1u);
    EXPECT_EQ(copied->items[0], item->clonedCopy());

    part->clearChanged();
    item->clearChanged();
    // All three flags have to be clear first, or the check for false would fail on a leftover
    // flag.
    leaf->clearChanged();
    EXPECT_FALSE(leaf->isChanged());
    // A change in one node of the list is enough for the leaf to report a change.
    item->markChanged();
    EXPECT_TRUE(leaf->isChanged());
}
