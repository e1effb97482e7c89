/*
 * Checks how a table of field descriptors drives a node: the entries it declares, the lines it
 * prints and the values it lets in. RuleNode takes its declaration, its setField and its
 * printFields from the same table, so an entry changed there shows up in all three groups of
 * tests. Its member defaults agree with the defaults in the print rules, so a fresh node prints
 * nothing and a print case that changes one member expects one line at most.
 */
#include "orrery/node/VrmlFieldTable.h"

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace orrery;
using namespace testsupport;

namespace {

bool imageIsEmpty(const VrmlField& value)
{
    // A custom rule answers true when the value should be left out. A value that is no SFImage
    // counts as empty, and so does a width of 0; the 1 by 1 image in the print cases has width 1
    // and is written.
    const VrmlSFImage* image = value.asSFImage();
    return !image || image->width() <= 0;
}

// A node with one field of each kind of rule.
class RuleNode : public VrmlNode {
public:
    RuleNode() : VrmlNode(nullptr) {}

    static VrmlNode* newInstance(VrmlScene*) { return new RuleNode; }
    static VrmlNodeDecl* declareType()
    {
        // The lambda runs on the first call and later calls return the same pointer. The reference
        // taken here is not given back, so the declaration outlives the nodes that point to it.
        static VrmlNodeDecl* decl = [] {
            auto* made = new VrmlNodeDecl("RuleNode", &RuleNode::newInstance);
            made->retain();
            table().declare(made);
            return made;
        }();
        return decl;
    }
    VrmlNodeDecl* nodeDecl() const override { return declareType(); }
    VrmlNode* cloneSelf() const override { return new RuleNode; }
    void setField(const char* name, const VrmlField& value) override
    {
        // A false result means the table did not take the name, and the base class then gets its
        // turn. Without that step an unknown name would be dropped silently.
        if (!table().setField(*this, name, value)) VrmlNode::setField(name, value);
    }
    std::ostream& printFields(std::ostream& out, int indent) const override
    {
        table().printFields(*this, out, indent);
        return out;
    }

    static const VrmlFieldTable& table()
    {
        using R = VrmlPrintRule;
        // The order matters to the declaration test: exactColor is the first field here and child
        // the last one, and the list of fields is read back in reverse. Both arrays are static, so
        // the descriptors live as long as the table built on them.
        static const VrmlFieldDesc descs[] = {
            vrmlField<&RuleNode::exactColor>("exactColor", R::exact(0.8, 0.8, 0.8)),
            vrmlField<&RuleNode::nearRotation>("nearRotation", R::near(0, 0, 1, 0)),
            vrmlExposedField<&RuleNode::flag>("flag", R::exact(1)),
            vrmlField<&RuleNode::count>("count", R::exact(-1)),
            vrmlField<&RuleNode::indices>("indices", R::notEmpty()),
            vrmlField<&RuleNode::text>("text", R::notNull()),
            vrmlField<&RuleNode::image>("image", R::custom(&imageIsEmpty)),
            vrmlField<&RuleNode::hidden>("hidden", R::never()),
            vrmlField<&RuleNode::child>("child", R::notNull()).constrain<&VrmlNode::asChild>("Child"),
            vrmlEventIn("poke", VrmlField::SFTIME),
            vrmlEventOutMember<&RuleNode::when>("when"),
        };
        static const VrmlFieldTable fields(descs);
        return fields;
    }

    // These initial values have to match the rules in the table. If count started at 0 while its
    // rule says -1, a node nobody has touched would print a count line.
    VrmlSFColor exactColor{0.8f, 0.8f, 0.8f};
    VrmlSFRotation nearRotation{0, 0, 1, 0};
    VrmlSFBool flag{true};
    VrmlSFInt count{-1};
    VrmlMFInt indices;
    VrmlSFString text;
    VrmlSFImage image;
    VrmlSFFloat hidden{0};
    VrmlSFNode child;
    VrmlSFTime when{0};
};

std::string fieldsOf(const VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

} // namespace

TEST(VrmlFieldTableDeclare, EntriesInTableOrderWithKinds)
{
    VrmlNodeDecl* decl = RuleNode::declareType();
    EXPECT_EQ(decl->exposedFieldType("flag"), VrmlField::SFBOOL);
    EXPECT_EQ(decl->fieldType("count"), VrmlField::SFINT32);
    EXPECT_EQ(decl->fieldType("image"), VrmlField::SFIMAGE);
    EXPECT_EQ(decl->eventInType("poke"), VrmlField::SFTIME);
    EXPECT_EQ(decl->eventOutType("when"), VrmlField::SFTIME);
    // The eventOut entry adds its name to the list of eventOuts alone, so looking for it among the
    // fields finds nothing.
    EXPECT_EQ(decl->fieldType("when"), VrmlField::NO_FIELD);
    EXPECT_EQ(decl->fields().back().name, "exactColor");   // first declared is last in the list
    EXPECT_EQ(decl->fields().front().name, "child");
}

TEST(VrmlFieldTablePrint, DefaultsAreNotWritten)
{
    Ref<RuleNode> node(new RuleNode);
    EXPECT_EQ(fieldsOf(*node), "");
}

struct PrintCase {
    // This is a label shown when a case fails; it is not looked up as a field name.
    const char* field;
    // The lambdas in the cases capture nothing, so they convert to this plain function pointer.
    void (*change)(RuleNode&);
    const char* line;   // "" when nothing is written
};

class VrmlFieldTablePrintRule : public testing::TestWithParam<PrintCase> {};

TEST_P(VrmlFieldTablePrintRule, WritesWhenTheRuleSaysItDiffers)
{
    Ref<RuleNode> node(new RuleNode);
    GetParam().change(*node);
    EXPECT_EQ(fieldsOf(*node), GetParam().line) << GetParam().field;
}

// The colour case uses the float next to 0.8f, which an exact rule sees as different although both
// print as 0.8. The near rule lets an angle of 5e-8 pass as 0 but not 0.5. An empty string is
// written because notNull asks for null, not for length. The hidden field stays out even when set
// to 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, VrmlFieldTablePrintRule,
    testing::Values(
        PrintCase{"exact colour, float of the default", [](RuleNode& n) { n.exactColor.set(0.8f, 0.8f, 0.8f); }, ""},
        PrintCase{"exact colour, tiny change", [](RuleNode& n) { n.exactColor.set(0.8f, 0.80000007f, 0.8f); },
                  "\n    exactColor 0.8 0.8 0.8"},
        PrintCase{"near rotation within 1e-7", [](RuleNode& n) { n.nearRotation.set(0, 0, 1, 5e-8f); }, ""},
        PrintCase{"near rotation beyond", [](RuleNode& n) { n.nearRotation.set(0, 0, 1, 0.5f); },
                  "\n    nearRotation 0 0 1 0.5"},
        PrintCase{"bool", [](RuleNode& n) { n.flag.set(false); }, "\n    flag FALSE"},
        PrintCase{"int", [](RuleNode& n) { n.count.set(3); }, "\n    count 3"},
        PrintCase{"list", [](RuleNode& n) { n.indices = VrmlMFInt(2); }, "\n    indices 2"},
        PrintCase{"empty string is a string", [](RuleNode& n) { n.text.set(""); }, "\n    text \"\""},
        PrintCase{"custom", [](RuleNode& n) { n.image.set(1, 1, 1, {7}); }, "\n    image 1 1 1 7 "},
        PrintCase{"never", [](RuleNode& n) { n.hidden.set(4); }, ""}));

TEST(VrmlFieldTableSetField, TypeWordsAndConstraints)
{
    SystemCapture capture;
    Ref<RuleNode> node(new RuleNode);
    node->setField("count", VrmlSFFloat(1.0f));
    node->setField("indices", VrmlMFFloat(1.0f));
    // The type word is right here, SFNode, but a TestLeaf does not pass the asChild constraint.
    // The message therefore names Child as the expected kind, and the field stays null.
    node->setField("child", VrmlSFNode(new TestLeaf));
    node->setField("when", VrmlSFTime(1));   // an eventOut is no field
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFFloat) for count field of RuleNode node (expected SFInt).\n"
              "Invalid type (MFFloat) for indices field of RuleNode node (expected MFInt).\n"
              "Invalid type (SFNode) for child field of RuleNode node (expected Child).\n"
              "RuleNode::setField: no such field (when)");
    EXPECT_EQ(node->child.get(), nullptr);

    // Clearing the messages lets the last check show that the node, the two nulls and the PROTO
    // instance were all taken without a complaint.
    capture.clear();
    auto* child = new TestNode;
    node->setField("child", VrmlSFNode(child));
    EXPECT_EQ(node->child.get(), child);
    node->setField("child", VrmlSFNode(nullptr));
    EXPECT_EQ(node->child.get(), nullptr);
    auto* protoDecl = new VrmlNodeDecl("P");
    protoDecl->retain();
    node->setField("child", VrmlSFNode(protoDecl->makeNode(nullptr)));   // PROTO instances are let through
    EXPECT_NE(node->child.get(), nullptr);
    // The node drops its reference to the instance before the test gives up its own reference to
    // the declaration.
    node->setField("child", VrmlSFNode(nullptr));
    EXPECT_EQ(capture.errors(), "");
    protoDecl->release();
}
