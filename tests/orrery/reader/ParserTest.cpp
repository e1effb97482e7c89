/*
 * Feeds short VRML texts to parseVrml and checks the ParsedText that comes back: result code,
 * message texts, top-level nodes, and the scope with its named nodes and PROTO declarations. A
 * table covers the inputs where just messages and the number of surviving nodes matter; the single
 * tests after it walk into the nodes and declarations that were built. The last group generates
 * its nesting from VrmlParser::kMaxNestingDepth and so follows that limit when it is changed.
 * Nodes and declarations are reached through plain pointers, which the tests use while the
 * ParsedText is in scope.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orrery/field/VrmlMFInt.h"
#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFInt.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeILineSet.h"
#include "orrery/nodes/VrmlNodePixelTexture.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeSphere.h"
#include "orrery/nodes/VrmlNodeTextureTransform.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/ParserTestSupport.h"

using namespace orrery;
using namespace testsupport;

namespace {

// ---------------------------------------------------------------------------------
// Messages, result codes and what survives: one row per input.

struct MessageCase {
    // Used unchanged as the GoogleTest parameter name, so it has to be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* input;
    // 0 when the text was parsed to its end, even with messages; 1 after a syntax error. The depth
    // tests further down also meet 2, for too deep a nesting.
    int code;
    // The complete error output, compared exactly, with line numbers and closing line breaks.
    const char* errors;
    // Nodes finished before the parse stopped are kept; a node still open at that point is not
    // counted.
    std::size_t topLevelNodes;
};

// Rows with code 1 have "parse error" as their last message; rows with code 0 report at most a
// problem of meaning, and reading goes on behind it. An unknown type for a field ends the parse,
// since a value follows whose form depends on the type. An unknown type for an event has no value
// behind it and is merely reported. In the same way "Foo { }" can be skipped, while "Foo { a 1 }"
// cannot.
const MessageCase kMessageCases[] = {
    {"EmptyInput", "", 0, "", 0},
    {"RouteWithoutDestination", "DEF A Transform { }\nROUTE A.x TO B.y\n", 0,
     "Error near line 2: invalid destination node name \"B\" in ROUTE statement.\n", 1},
    {"RouteWithoutEitherNode", "\nROUTE A.x TO B.y", 0,
     "Error near line 2: invalid source node name \"A\" in ROUTE statement.\n", 0},
    {"UseMissingAtTopLevel", "USE Missing", 0, "", 0},
    {"FieldTheNodeLacks", "Shape { foo 1 }", 1,
     "Error near line 1: Shape nodes do not have foo fields/eventIns/eventOuts\n"
     "Error near line 1: parse error\n",
     0},
    {"TwoNumbersForAVec3f", "Transform { translation 1 2 }", 1, "Error near line 1: parse error\n", 0},
    {"InterfaceDeclarationOutsideScript", "Group { field SFBool b TRUE }", 1,
     "Error near line 1: interface declaration outside of Script\nError near line 1: parse error\n", 0},
    {"EventDeclarationOutsideScript", "Group { eventIn SFBool go }", 0,
     "Error near line 1: interface declaration outside of Script\n", 1},
    {"UnknownTypeWithEmptyBody", "Foo { }", 0, "Error near line 1: Unknown node type 'Foo'\n", 0},
    {"UnknownTypeWithValues", "Foo { a 1 }", 1,
     "Error near line 1: Unknown node type 'Foo'\nError near line 1: parse error\n", 0},
    {"SyntaxErrorKeepsCompletedNodes", "Group { }\nGroup { }\nGroup { children [ Shape { ] }", 1,
     "Error near line 3: parse error\n", 2},
    {"TrailingBrace", "Group { } }", 1, "Error near line 1: parse error\n", 1},
    {"DefWithoutName", "DEF { }", 1, "Error near line 1: parse error\n", 0},
    {"NullIsNoMFNodeValue", "Group { children NULL }", 1, "Error near line 1: parse error\n", 0},
    {"ISOutsidePrototype", "Group { children IS kids }", 0,
     "Error near line 1: IS statement (kids) must be in a PROTO or Script.\n", 1},
    {"ISInInterfaceDefault", "PROTO P [ field SFFloat x IS y ] { }", 0,
     "Error near line 1: IS statement (y) without field declaration\n", 0},
    {"ISWithoutFieldInPrototype", "Group { PROTO P [ field SFFloat x IS y ] { } }", 0,
     "Error near line 1: invalid IS interface name (y) in PROTO P\n", 1},
    {"InvalidFieldType", "PROTO P [ field SFFoo x 1 ] { }", 1,
     "Error near line 1: invalid field type: SFFoo\nError near line 1: parse error\n", 0},
    {"InvalidExposedFieldType", "PROTO P [ exposedField Foo x 1 ] { }", 1,
     "Error near line 1: invalid exposedField type: Foo\nError near line 1: parse error\n", 0},
    {"InvalidEventInType", "PROTO P [ eventIn SFFoo x ] { } Group { }", 0,
     "Error near line 1: invalid eventIn type: SFFoo\n", 1},
    {"InvalidEventOutTypeInExtern", "EXTERNPROTO E [ eventOut Bar y ] \"e.wrl\"", 0,
     "Error near line 1: invalid eventOut type: Bar\n", 0},
    {"InvalidScriptEventType", "Script { eventOut Foo y }", 0,
     "Error near line 1: invalid eventOut type: Foo\n", 1},
    // The declaration is made once the token after it is known (it decides whether an
    // IS follows), so the message quotes that token's line.
    {"ScriptEventTypeReportedAfterLookAhead", "Script {\n eventIn SFFoo go\n\n}", 0,
     "Error near line 4: invalid eventIn type: SFFoo\n", 1},
    {"InvalidScriptFieldType", "Script { field SFFoo n 3 }", 1,
     "Error near line 1: invalid Script field n type: SFFoo\nError near line 1: parse error\n", 0},
    {"ScriptEventISOutsidePrototype", "Script { eventIn SFBool go IS x }", 0, "", 1},
    {"UnknownTypeInPrototypeWithIS", "PROTO P [ field SFFloat x 1 ] { Foo { a IS x } }", 0,
     "Error near line 1: Unknown node type 'Foo'\n", 0},
    {"ExternUrlWithoutQuotes", "EXTERNPROTO E [ ] e.wrl\nGroup { }", 0,
     "Error near line 1: MFString missing open-quote\n", 1},
    {"OwnNameUnknownInsideBody", "PROTO P [ ] { P { } }", 0, "Error near line 1: Unknown node type 'P'\n", 0},
    {"RouteInsidePrototypeSeesOnlyItsNames", "DEF T Transform { }\nPROTO P [ ] {\nROUTE T.a TO T.b }", 0,
     "Error near line 3: invalid source node name \"T\" in ROUTE statement.\n", 1},
    {"UnterminatedNode", "Group {", 1, "Error near line 1: parse error\n", 0},
};

// Needs no state of its own; each row is parsed afresh in the test body.
class ParserMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(ParserMessages, ReportsAndKeeps)
{
    const MessageCase& c = GetParam();
    ParsedText parsed = parseVrml(c.input);
    EXPECT_EQ(parsed.code, c.code);
    EXPECT_EQ(parsed.errors, c.errors);
    // Checked even after a syntax error, because what was read before it has to survive.
    EXPECT_EQ(parsed.count(), c.topLevelNodes);
}

INSTANTIATE_TEST_SUITE_P(Table, ParserMessages, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Scene graph built by the actions

VrmlNodeGroup* groupAt(const ParsedText& parsed, std::size_t i)
{
    // A null node is passed on as null, so that a test can assert on the result before using it.
    VrmlNode* node = parsed.node(i);
    return node ? node->asGroup() : nullptr;
}

TEST(Parser, UseOfUnknownNameInChildrenGivesNullEntry)
{
    // The list form and the single-node form go through different grammar, and both must leave the
    // same entry.
    for (const char* text : {"Group { children [ USE Missing ] }", "Group { children USE Missing }"}) {
        SCOPED_TRACE(text);
        ParsedText parsed = parseVrml(text);
        EXPECT_EQ(parsed.errors, "");
        VrmlNodeGroup* group = groupAt(parsed, 0);
        ASSERT_NE(group, nullptr);
        // The unknown name is not dropped: it takes up a place as a null pointer and no message is
        // printed. Code that walks a list of children therefore has to check each entry.
        ASSERT_EQ(group->getChildren().size(), 1u);
        EXPECT_EQ(group->getChildren()[0], nullptr);
    }
}

TEST(Parser, DefNameIsKnownInsideItsOwnBody)
{
    // The name is bound before the body is read, so the USE finds the group that is still being
    // built, and the group ends up holding itself.
    ParsedText parsed = parseVrml("DEF A Group { children USE A }");
    VrmlNodeGroup* group = groupAt(parsed, 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getChildren().size(), 1u);
    EXPECT_EQ(group->getChildren()[0], group);
    // Parsed without a scene, the cycle is broken by whoever took it from the parser; the
    // sanitizer build's leak check then proves that the group goes with the parse.
    ASSERT_EQ(parsed.cycleAnchors.nodes.size(), 1u);
    // Empties the child list that closes the circle, which is why the size goes from 1 to 0 below.
    breakNodeCycles(parsed.cycleAnchors.nodes);
    EXPECT_EQ(group->getChildren().size(), 0u);
}

// S holds itself directly, through an SFNode and an MFNode field of its own interface; T does so
// one level down, through the Group among its children. The test does not break these circles
// itself, unlike the one before it.
TEST(Parser, SelfReferencesThroughScriptFieldsAreFreed)
{
    // Checked by the sanitizer build's leak check: every node here holds itself.
    ParsedText parsed = parseVrml(
        "DEF S Script { field SFNode me USE S field MFNode all [ USE S ] }\n"
        "DEF T Transform { children [ Group { children USE T } ] }");
    EXPECT_EQ(parsed.count(), 2u);
}

TEST(Parser, UseOfTopLevelNodeAddsItOnce)
{
    // Two nodes and not four: a top-level USE of a node that is already at top level adds nothing,
    // whether it comes right after the DEF or later.
    ParsedText parsed = parseVrml("DEF A Group { } USE A DEF B Group { } USE A");
    ASSERT_EQ(parsed.count(), 2u);
    EXPECT_STREQ(parsed.node(0)->name(), "A");
    EXPECT_STREQ(parsed.node(1)->name(), "B");
}

TEST(Parser, LaterDefOfSameNameWins)
{
    // Both nodes called A stay in the world, so the count is 3, but the name leads to the one
    // defined last before the USE, the Transform at index 1.
    ParsedText parsed = parseVrml("DEF A Group { } DEF A Transform { } Group { children USE A }");
    ASSERT_EQ(parsed.count(), 3u);
    EXPECT_EQ(groupAt(parsed, 2)->getChildren()[0], parsed.node(1));
}

TEST(Parser, FieldValuesReachTheNode)
{
    ParsedText parsed = parseVrml("Transform { translation 1 2 3 children [ Group { } Transform { } ] }");
    ASSERT_EQ(parsed.code, 0);
    VrmlNodeTransform* transform = parsed.node(0)->asTransform();
    ASSERT_NE(transform, nullptr);
    // The last component is checked because it is wrong as soon as one of the three numbers is
    // lost or split.
    EXPECT_FLOAT_EQ(transform->getTranslation().z(), 3.0f);
    ASSERT_EQ(transform->getChildren().size(), 2u);
    EXPECT_NE(transform->getChildren()[1]->asTransform(), nullptr);
}

// A point without fraction digits before an exponent is one number; the integers of an
// SFImage right after such a number are still read as integers.
TEST(Parser, PointBeforeExponentIsOneNumber)
{
    // If "1.e10" were cut after the point, the rest would be read as a word. The image is 1 wide,
    // 2 high, with 1 component, so two pixel values follow, and they come right after a number of
    // this form in the rotation.
    ParsedText parsed = parseVrml("Transform { translation 1.e10 -2.E-3 0 scale 1 1 2.e0 }\n"
                                  "Shape { appearance Appearance { textureTransform TextureTransform { rotation 1.e-1 }\n"
                                  "  texture PixelTexture { image 1 2 1 0x10 0x20 } } }");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    VrmlNodeTransform* transform = parsed.node(0)->asTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_FLOAT_EQ(transform->getTranslation().x(), 1e10f);
    EXPECT_FLOAT_EQ(transform->getTranslation().y(), -2e-3f);
    EXPECT_FLOAT_EQ(transform->getScale().z(), 2.0f);
    VrmlNodeAppearance* appearance = parsed.node(1)->asShape()->getAppearance()->asAppearance();
    ASSERT_NE(appearance, nullptr);
    EXPECT_FLOAT_EQ(appearance->getTextureTransform()->asTextureTransform()->getRotation(), 0.1f);
    VrmlNodePixelTexture* texture = appearance->getTexture()->asPixelTexture();
    ASSERT_NE(texture, nullptr);
    std::ostringstream image;
    texture->getImage().print(image);
    // The hexadecimal pixels 0x10 and 0x20 are printed in decimal, as 16 and 32.
    EXPECT_EQ(image.str(), "1 2 1 16 32 ");
}

TEST(Parser, NodeValuedFieldsOfAShape)
{
    // The second Shape names geometry twice, to see what a NULL does to a node that was set
    // before.
    ParsedText parsed = parseVrml("Shape { appearance Appearance { } geometry Sphere { radius 2 } }\n"
                                  "Shape { geometry Box { } geometry NULL }");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    VrmlNodeShape* shape = parsed.node(0)->asShape();
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->getAppearance(), nullptr);
    EXPECT_NE(shape->getAppearance()->asAppearance(), nullptr);
    ASSERT_NE(shape->getGeometry(), nullptr);
    ASSERT_NE(shape->getGeometry()->asSphere(), nullptr);
    EXPECT_FLOAT_EQ(shape->getGeometry()->asSphere()->getRadius(), 2.0f);
    // NULL leaves the field as it was.
    ASSERT_NE(parsed.node(1)->asShape()->getGeometry(), nullptr);
    EXPECT_NE(parsed.node(1)->asShape()->getGeometry()->asBox(), nullptr);
}

TEST(Parser, ScriptInterfaceDeclarations)
{
    ParsedText parsed =
        parseVrml("DEF Target Group { }\n"
                  "Script { eventIn SFBool go eventOut SFTime done field SFInt32 n 3 field SFNode t IS Target\n"
                  "         url \"x.js\" }");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    ASSERT_EQ(parsed.count(), 2u);
    VrmlNodeScript* script = parsed.node(1)->asScript();
    ASSERT_NE(script, nullptr);
    // Each kind of declaration is looked up through its own list, so a name filed under the wrong
    // kind would not give the expected type.
    EXPECT_EQ(script->eventInType("go"), VrmlField::SFBOOL);
    EXPECT_EQ(script->eventOutType("done"), VrmlField::SFTIME);
    EXPECT_EQ(script->fieldType("n"), VrmlField::SFINT32);
    ASSERT_EQ(script->getUrl().size(), 1u);
    EXPECT_STREQ(script->getUrl().get(0), "x.js");

    const VrmlField* n = nullptr;
    const VrmlField* t = nullptr;
    // Picks the two values out by name, so the test does not depend on the order in which the
    // script keeps its fields. Both pointers stay null if a name is missing, which the assertions
    // after the loop catch.
    for (const auto& declaration : script->fields()) {
        if (declaration.name == "n") n = declaration.value.get();
        if (declaration.name == "t") t = declaration.value.get();
    }
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->asSFInt(), nullptr);
    EXPECT_EQ(n->asSFInt()->get(), 3);
    // Outside a PROTO, IS in a Script names a node of the file.
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->asSFNode(), nullptr);
    // The field must hold the very node that DEF Target made, not a copy of it.
    EXPECT_EQ(t->asSFNode()->get(), parsed.node(0));
}

TEST(Parser, EmptyNodeListLeavesChildrenUnchanged)
{
    ParsedText parsed = parseVrml("Group { children Group { } children [ ] }");
    ASSERT_EQ(parsed.code, 0);
    // The field is given twice, and the empty list does not clear the child set by the first: the
    // size stays 1.
    EXPECT_EQ(groupAt(parsed, 0)->getChildren().size(), 1u);
}

TEST(Parser, PrototypeNamedAsBuiltInIsRefused)
{
    ParsedText parsed = parseVrml("PROTO Box [ ] { }");
    EXPECT_EQ(parsed.code, 0);
    // The refusal is a warning, so the code is 0 and the parse goes on.
    EXPECT_EQ(parsed.warnings, "Warning: PROTO Box already defined\n");
    VrmlNodeDecl* box = parsed.scope->findDecl("Box");
    ASSERT_NE(box, nullptr);
    // The declaration found under the name still has a creator, so it is the built-in Box and not
    // the empty PROTO of the text.
    EXPECT_NE(box->creator(), nullptr);
}

TEST(Parser, PrototypeScopes)
{
    // A PROTO body sees the declarations made outside it, such as A, but not the nodes named
    // there, such as T. Names made inside, Inner and Hidden, do not get out.
    ParsedText parsed = parseVrml(
        "DEF T Transform { }\n"
        "PROTO A [ ] { Group { } }\n"
        "PROTO Outer [ ] {\n"
        "  PROTO Inner [ ] { Group { } }\n"
        "  Group { children [ USE T Inner { } A { } ] }\n"
        "  DEF Hidden Group { }\n"
        "}\n"
        "Group { children USE Hidden }\n");
    ASSERT_EQ(parsed.code, 0);
    // The two USE names that cannot be seen, T in the body and Hidden at top level, give null
    // entries without a message.
    EXPECT_EQ(parsed.errors, "");
    EXPECT_EQ(parsed.scope->findDecl("Inner"), nullptr);
    VrmlNodeDecl* outer = parsed.scope->findDecl("Outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->scope(), nullptr);
    EXPECT_NE(outer->scope()->findDecl("Inner"), nullptr);
    // The lookup from the body's scope goes out to the enclosing one, so both calls must return
    // the same declaration object.
    EXPECT_EQ(outer->scope()->findDecl("A"), parsed.scope->findDecl("A"));
    EXPECT_NE(outer->scope()->findNode("Hidden"), nullptr);

    ASSERT_NE(outer->body(), nullptr);
    // The body holds the Group and the node Hidden; the nested PROTO is a declaration in the scope
    // and not a node of the body.
    ASSERT_EQ(outer->body()->size(), 2u);
    const VrmlMFNode& children = outer->body()->get(0)->asGroup()->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], nullptr);  // the file's DEF T is not visible in the body
    ASSERT_NE(children[1]->asProto(), nullptr);
    EXPECT_STREQ(children[1]->nodeDecl()->name(), "Inner");
    EXPECT_EQ(children[2]->nodeDecl(), parsed.scope->findDecl("A"));

    // The body's DEF name is not visible at top level either.
    ASSERT_EQ(parsed.count(), 2u);
    EXPECT_EQ(groupAt(parsed, 1)->getChildren()[0], nullptr);
}

TEST(Parser, PrototypeFieldDefaultAndIS)
{
    // IS stores no value in the Transform at this point. The link is kept with the interface field
    // s as a mapping, a pair of body node and field name.
    ParsedText parsed = parseVrml("PROTO P [ field SFVec3f s 1 1 1 ] { Transform { scale IS s } }");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    VrmlNodeDecl* decl = parsed.scope->findDecl("P");
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->fieldType("s"), VrmlField::SFVEC3F);
    const VrmlField* value = decl->fieldDefault("s");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asSFVec3f(), nullptr);
    EXPECT_FLOAT_EQ(value->asSFVec3f()->x(), 1.0f);
    EXPECT_FLOAT_EQ(value->asSFVec3f()->z(), 1.0f);

    ASSERT_EQ(decl->fields().size(), 1u);
    const auto& mappings = decl->fields().front().isMappings;
    ASSERT_EQ(mappings.size(), 1u);
    ASSERT_NE(decl->body(), nullptr);
    // The mapping points at the node in the declaration's own body, and "scale" is the name on the
    // node's side, not the interface name s.
    EXPECT_EQ(mappings[0].node, decl->body()->get(0));
    EXPECT_EQ(mappings[0].fieldName, "scale");
}

TEST(Parser, ScriptEventISInsidePrototypeConnectsTheEvent)
{
    // The first event has the same name on both sides, the second has not, so a mix-up of inner
    // and outer names shows in the second.
    ParsedText parsed =
        parseVrml("PROTO P [ eventIn SFBool go eventOut SFBool done ] {\n"
                  "  Script { eventIn SFBool go IS go eventOut SFBool finished IS done }\n"
                  "}");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    VrmlNodeDecl* decl = parsed.scope->findDecl("P");
    ASSERT_NE(decl, nullptr);
    ASSERT_EQ(decl->eventIns().size(), 1u);
    ASSERT_EQ(decl->eventIns().front().isMappings.size(), 1u);
    EXPECT_EQ(decl->eventIns().front().isMappings[0].fieldName, "go");
    ASSERT_EQ(decl->eventOuts().front().isMappings.size(), 1u);
    // The name kept is the Script's own, finished; the interface name done belongs to the
    // declaration that holds the mapping.
    EXPECT_EQ(decl->eventOuts().front().isMappings[0].fieldName, "finished");
}

TEST(Parser, ExternPrototypeWithOneBareUrl)
{
    ParsedText parsed = parseVrml("EXTERNPROTO E [ field SFFloat f eventIn SFBool go ] \"e.wrl#E\"");
    ASSERT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    VrmlNodeDecl* decl = parsed.scope->findDecl("E");
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->fieldType("f"), VrmlField::SFFLOAT);
    EXPECT_EQ(decl->eventInType("go"), VrmlField::SFBOOL);
    // An EXTERNPROTO states types without values, so a field can be known by type and still have a
    // null default. Code that reads defaults must allow for that.
    EXPECT_EQ(decl->fieldDefault("f"), nullptr);
    ASSERT_NE(decl->externUrl(), nullptr);
    ASSERT_EQ(decl->externUrl()->size(), 1u);
    // The part behind # is kept in the stored url and not split off by the parser.
    EXPECT_STREQ(decl->externUrl()->get(0), "e.wrl#E");
}

TEST(Parser, ExternPrototypeWithUrlList)
{
    // The Group behind the list shows that the closing bracket ends the statement, and that what
    // follows is read as a node.
    ParsedText parsed = parseVrml("EXTERNPROTO E [ ] [ \"a.wrl#E\" \"urn:x\" ] Group { }");
    ASSERT_EQ(parsed.code, 0);
    ASSERT_EQ(parsed.count(), 1u);
    VrmlNodeDecl* decl = parsed.scope->findDecl("E");
    ASSERT_NE(decl, nullptr);
    ASSERT_NE(decl->externUrl(), nullptr);
    ASSERT_EQ(decl->externUrl()->size(), 2u);
    EXPECT_STREQ(decl->externUrl()->get(1), "urn:x");
}

TEST(Parser, CoordIndexListsGetTheirTerminator)
{
    // Three lists of the same three numbers, of which just the coordIndex may grow, and a
    // coordIndex that already ends in -1 and must not get a second one.
    ParsedText parsed = parseVrml(
        "IndexedLineSet { coordIndex [ 0 1 2 ] colorIndex [ 0 1 2 ] }\n"
        "PROTO P [ field MFInt32 m [ 0 1 2 ] ] { }\n"
        "IndexedLineSet { coordIndex [ 3 4 -1 ] }");
    ASSERT_EQ(parsed.code, 0);
    ASSERT_EQ(parsed.count(), 2u);

    // The cast is unchecked: it relies on the text putting an IndexedLineSet at this place. A node
    // that is no geometry would show as null in the assertion below.
    const VrmlNodeILineSet* first = static_cast<const VrmlNodeILineSet*>(parsed.node(0)->asGeometry());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getCoordIndex().size(), 4u);
    EXPECT_EQ(first->getCoordIndex()[3], -1);
    EXPECT_EQ(first->getColorIndex().size(), 3u);

    const VrmlField* protoDefault = parsed.scope->findDecl("P")->fieldDefault("m");
    ASSERT_NE(protoDefault, nullptr);
    ASSERT_NE(protoDefault->asMFInt(), nullptr);
    // A PROTO's MFInt32 default is plain data and keeps its 3 values; the added -1 belongs to
    // coordIndex, where it closes the last line.
    EXPECT_EQ(protoDefault->asMFInt()->size(), 3u);

    const VrmlNodeILineSet* second = static_cast<const VrmlNodeILineSet*>(parsed.node(1)->asGeometry());
    EXPECT_EQ(second->getCoordIndex().size(), 3u);
}

TEST(Parser, NodeOfUnknownTypeIsNotNamed)
{
    ParsedText parsed = parseVrml("DEF X Foo { } Group { children USE X }");
    EXPECT_EQ(parsed.code, 0);
    // No node was made for Foo, so X is bound to nothing and a later USE X cannot find it.
    EXPECT_EQ(parsed.scope->findNode("X"), nullptr);
    // The pending name does not leak onto the next node.
    EXPECT_STREQ(parsed.node(0)->name(), "");
}

// ---------------------------------------------------------------------------------
// Nesting depth

std::string nestedGroups(int depth)
{
    // Returns depth + 1 groups, one inside the other: depth of them open with a child and "Group {
    // }" is the innermost. A depth of 0 gives that one alone.
    std::string text;
    // A level takes 19 characters, 17 to open and 2 to close, so 22 per level also covers the
    // innermost group from depth 3 on.
    text.reserve(static_cast<std::size_t>(depth) * 22);
    for (int i = 0; i < depth; ++i) text += "Group { children ";
    text += "Group { }";
    for (int i = 0; i < depth; ++i) text += " }";
    return text;
}

// This test and the next lie on the two sides of the limit: kMaxNestingDepth bodies are accepted
// and one more is refused, so a limit that is off by one fails one of them.
TEST(ParserDepth, DeepestAllowedWorldLoads)
{
    // depth + 1 nested node bodies.
    ParsedText parsed = parseVrml(nestedGroups(VrmlParser::kMaxNestingDepth - 1));
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.errors, "");
    EXPECT_EQ(parsed.count(), 1u);
}

TEST(ParserDepth, DeeperWorldReportsOverflowAndKeepsEarlierNodes)
{
    const std::string text = "Group { }\n" + nestedGroups(VrmlParser::kMaxNestingDepth);
    ParsedText parsed = parseVrml(text);
    // Overflow has a code of its own, apart from the 1 of a syntax error, and no "parse error"
    // follows the message.
    EXPECT_EQ(parsed.code, 2);
    EXPECT_EQ(parsed.errors, "Error near line 2: parser stack overflow\n");
    // The finished first group is kept; of the nested groups nothing reaches the top level.
    EXPECT_EQ(parsed.count(), 1u);
}

TEST(ParserDepth, BracketsAndPrototypesCount)
{
    std::string brackets;
    // Each round opens a brace and a bracket, two levels. With a limit of 100, 51 rounds would
    // open 102. If brackets did not count, the limit would not be reached and the unclosed text
    // would end with code 1 instead of 2.
    for (int i = 0; i <= VrmlParser::kMaxNestingDepth / 2; ++i) brackets += "Group { children [ ";
    ParsedText parsedBrackets = parseVrml(brackets);
    EXPECT_EQ(parsedBrackets.code, 2);

    std::string protos;
    // The interface brackets are closed again before the body opens, so a round leaves one more
    // body open, and one round more than the limit is enough.
    for (int i = 0; i <= VrmlParser::kMaxNestingDepth; ++i) protos += "PROTO P [ ] { ";
    ParsedText parsedProtos = parseVrml(protos);
    EXPECT_EQ(parsedProtos.code, 2);
    EXPECT_EQ(parsedProtos.errors, "Error near line 1: parser stack overflow\n");
}

// PROTOs declared inside PROTO bodies, as deep as the parser allows, are taken apart
// without recursing once per level (which overflowed the stack from a few thousand).
TEST(ParserDepth, DeeplyNestedDeclarationsAreDestroyed)
{
    const int depth = VrmlParser::kMaxNestingDepth / 2 - 10;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "PROTO P [ ] { ";
    // Closes the bodies from the inside out and puts a Group into each, so that no PROTO is empty.
    // The Group added after the loop stands at top level and is the one node counted.
    for (int i = 0; i < depth; ++i) text += "Group { } } ";
    text += "Group { }";
    // The declarations are taken apart when parsed goes out of scope, after the checks below, so a
    // failure there is a crash at the end of the test and not a failed expectation.
    ParsedText parsed = parseVrml(text);
    EXPECT_EQ(parsed.errors, "");
    EXPECT_EQ(parsed.count(), 1u);
}

}  // namespace
