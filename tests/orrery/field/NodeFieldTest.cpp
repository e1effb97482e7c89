// Node references held by SFNode and MFNode: counting, list maintenance, text form.
#include <vector>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNode.h"

using namespace orrery;

namespace {

// The smallest node there is; it tells when it is destroyed.
class ProbeNode : public VrmlNode {
public:
    // The destroyed flag may be null. When given, it must outlive the node, because the destructor
    // writes through it.
    explicit ProbeNode(bool* destroyed = nullptr) : VrmlNode(nullptr), destroyed_(destroyed) {}
    ~ProbeNode() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    // A clone carries no flag, so destroying one never reports the original as destroyed.
    VrmlNode* cloneSelf() const override { return new ProbeNode(); }

private:
    bool* destroyed_;
};

// Keeps a node alive for the whole test through one reference of its own.
struct Held {
    // A new node starts with a count of 0, so this retain brings it to 1 and the destructor's
    // release brings it back. Copying a Held would add a release without a matching retain, so
    // tests build arrays and vectors of Held at their final size and walk them by reference or
    // pointer.
    Held() : node(new ProbeNode()) { node->retain(); }
    ~Held() { node->release(); }
    // Takes off the reference Held itself owns, so a result of 0 means no field or list refers to
    // the node.
    int extraRefs() const { return node->refCount() - 1; }
    ProbeNode* node;
};

// The node's own text at indent 0. Expected strings are built from it, so the print tests pin down
// only what a field adds around the node: brackets, line breaks and NULL.
std::string printedNode(VrmlNode* node)
{
    std::ostringstream out;
    node->print(out, 0);
    return out.str();
}

TEST(FieldSFNodeTest, HoldsOneReference)
{
    Held a, b;
    {
        VrmlSFNode field(a.node);
        EXPECT_EQ(a.extraRefs(), 1);
        VrmlSFNode copy(field);
        EXPECT_EQ(a.extraRefs(), 2);
        copy.set(b.node);
        EXPECT_EQ(a.extraRefs(), 1);
        EXPECT_EQ(b.extraRefs(), 1);
        // Assignment must drop the old node and count the new one: a goes from 1 to 0, b from 1 to
        // 2 (copy and field).
        field = copy;
        EXPECT_EQ(a.extraRefs(), 0);
        EXPECT_EQ(b.extraRefs(), 2);
        // Still a self-assignment despite the detour through the address; the count must neither
        // rise nor fall.
        field = *&field;
        EXPECT_EQ(b.extraRefs(), 2);
        field.set(nullptr);
        EXPECT_EQ(field.get(), nullptr);
        EXPECT_EQ(b.extraRefs(), 1);
    }
    EXPECT_EQ(b.extraRefs(), 0);
}

TEST(FieldSFNodeTest, SettingTheNodeItHoldsKeepsItAlive)
{
    bool destroyed = false;
    {
        VrmlSFNode field(new ProbeNode(&destroyed));  // the field's is the only reference
        // The field holds the only reference, so set must not release the old node before it has
        // secured the new one: the count would reach 0 and the node would be destroyed while still
        // wanted.
        field.set(field.get());
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(field.get()->refCount(), 1);
    }
    EXPECT_TRUE(destroyed);
}

TEST(FieldSFNodeTest, PrintsTheNodeThenALineBreak)
{
    Held a;
    std::ostringstream out;
    VrmlSFNode(a.node).print(out);
    EXPECT_EQ(out.str(), printedNode(a.node) + "\n");
}

TEST(FieldMFNodeTest, AddSkipsNodesAlreadyThere)
{
    Held a, b;
    VrmlMFNode list;
    list.add(a.node);
    list.add(b.node);
    list.add(a.node);
    EXPECT_EQ(list.size(), 2u);
    // The refused second add must not retain either, or this would be 2 and the node would never
    // be freed.
    EXPECT_EQ(a.extraRefs(), 1);
    EXPECT_TRUE(list.contains(b.node));

    // A null entry is a value like any other: once only, and found by contains.
    EXPECT_FALSE(list.contains(nullptr));
    list.add(nullptr);
    list.add(nullptr);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.contains(nullptr));
    // Removing the null entry takes out a slot but has no node to release.
    list.remove(nullptr);
    EXPECT_EQ(list.size(), 2u);
}

TEST(FieldMFNodeTest, CapacityGrowsGeometrically)
{
    Held nodes[21];
    VrmlMFNode list;
    EXPECT_EQ(list.capacity(), 0u);
    for (int i = 0; i < 21; ++i) {
        list.add(nodes[i].node);
        // An empty list first gets room for 10, then grows by half, rounded down: the 11th add
        // makes 15, the 16th makes 15 + 7 = 22, which holds all 21 nodes.
        const size_t expected = i < 10 ? 10 : i < 15 ? 15 : 22;
        EXPECT_EQ(list.capacity(), expected) << "after add " << i + 1;
    }
    // Removing never gives capacity back.
    for (Held& held : nodes) list.remove(held.node);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.capacity(), 22u);
    for (Held& held : nodes) { EXPECT_EQ(held.extraRefs(), 0); }
}

// A long list answers "already there?" from its index; the index follows removals.
TEST(FieldMFNodeTest, LongListsStillRefuseDuplicates)
{
    std::vector<Held> nodes(100);
    VrmlMFNode list;
    // The first round adds 100 distinct nodes; the second offers each of them again and must
    // change nothing.
    for (int round = 0; round < 2; ++round)
        for (Held& held : nodes) list.add(held.node);
    EXPECT_EQ(list.size(), 100u);
    list.remove(nodes[50].node);
    EXPECT_FALSE(list.contains(nodes[50].node));
    // Once removed, the node must be accepted again, which fails if the index still remembers it.
    // The second add must then be refused, which fails if the index missed the first.
    list.add(nodes[50].node);
    list.add(nodes[50].node);
    EXPECT_EQ(list.size(), 100u);
    // The node returns at the end, not in its old slot 50: the removal moved the later entries
    // down, leaving slots 0 to 98 filled.
    EXPECT_EQ(list[99], nodes[50].node);
    // Emptying the list must release every node, including the one that was removed and added
    // again.
    list.removeAllFromBack();
    for (Held& held : nodes) { EXPECT_EQ(held.extraRefs(), 0); }
}

TEST(FieldMFNodeTest, RemoveKeepsTheOthersInOrder)
{
    Held a, b, c;
    VrmlMFNode list;
    for (Held* h : {&a, &b, &c}) list.add(h->node);
    list.remove(b.node);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a.node);
    EXPECT_EQ(list[1], c.node);
    EXPECT_EQ(a.extraRefs(), 1);
    EXPECT_EQ(b.extraRefs(), 0);
    EXPECT_EQ(c.extraRefs(), 1);

    list.remove(b.node);  // not there: nothing happens
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(a.extraRefs(), 1);
}

TEST(FieldMFNodeTest, CopiesAndAssignmentCountEveryNode)
{
    Held a, b, c;
    VrmlNode* ab[] = {a.node, b.node};
    // The count and array constructor takes one reference to each node, so a and b start at 1
    // extra reference.
    VrmlMFNode list(2, ab);
    {
        VrmlMFNode copy(list);
        std::unique_ptr<VrmlField> cloned(list.clone());
        // One reference each from list, copy and cloned.
        EXPECT_EQ(a.extraRefs(), 3);
        EXPECT_EQ(b.extraRefs(), 3);

        VrmlMFNode other(c.node);
        other = list;  // the array grows to exactly two entries
        EXPECT_EQ(other.size(), 2u);
        EXPECT_EQ(other.capacity(), 2u);
        // The entry that assignment overwrites has to be released, while a rises to 4 through
        // list, copy, cloned and other.
        EXPECT_EQ(c.extraRefs(), 0);
        EXPECT_EQ(a.extraRefs(), 4);
        other = *&other;
        EXPECT_EQ(a.extraRefs(), 4);
    }
    EXPECT_EQ(a.extraRefs(), 1);

    // A null array stands for that many null entries. Unlike add, this constructor keeps repeated
    // nulls, so the size is 3 and not 1.
    const VrmlMFNode nulls(3, nullptr);
    EXPECT_EQ(nulls.size(), 3u);
    EXPECT_EQ(nulls[2], nullptr);
}

TEST(FieldMFNodeTest, TheLastReferenceDestroysTheNode)
{
    bool destroyed = false;
    // No Held here: the lists own the only references, so the node's life depends on them alone.
    auto* node = new ProbeNode(&destroyed);
    {
        VrmlMFNode list(node);
        VrmlMFNode copy(list);
        // The copy still counts the node, so it survives this removal and goes only when the copy
        // leaves scope.
        list.remove(node);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(FieldMFNodeTest, PrintsEachNodeOnItsOwnLine)
{
    Held a, b;
    const VrmlMFNode one(a.node);
    std::ostringstream single;
    one.print(single);
    EXPECT_EQ(single.str(), printedNode(a.node) + "\n");

    VrmlNode* ab[] = {a.node, nullptr, b.node};
    const VrmlMFNode three(3, ab);
    std::ostringstream several;
    three.print(several);
    // Several entries are wrapped in brackets, with a line break after each, the last included; a
    // single entry, as above, has no brackets. A null entry prints as NULL.
    EXPECT_EQ(several.str(), "[" + printedNode(a.node) + "\nNULL\n" + printedNode(b.node) + "\n]");
}

}  // namespace
