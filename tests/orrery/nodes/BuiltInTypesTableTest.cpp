// One table over all 54 built-in node types: each declaration's interface (kind,
// type and name, in declaration order), that a node holding only defaults writes no
// field line, and that a value of the wrong type is refused with the exact message
// and leaves the field unchanged.
#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlScope.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// Runs the same checks over the built-in node types from one text table. allTypes pairs a type
// name with its interface string, parseInterface turns that string into the three entry lists a
// declaration should hold, and declared reads the real lists back in the same order.
// BuiltInTypeTest receives one pair at a time, finds the declaration through its scope and makes
// nodes from it to test copies, defaults and refusals. A changed interface needs the same change
// in the table, and a new node field with a constraint also needs its word in constraintWords.
struct TypeCase {
    const char* name;
    // Entries in declaration order, separated by ";": kind (in = eventIn, out =
    // eventOut, field, exposed = exposedField), type name, entry name.
    const char* interface;
};

// Shared by Anchor, Billboard, Collision, Group, Inline and Transform, which put their own entries
// after these. The order counts, because the lists are compared element by element.
constexpr const char* kGroupEntries =
    "in MFNode addChildren; in MFNode removeChildren; exposed MFNode children;"
    "field SFVec3f bboxCenter; field SFVec3f bboxSize;";
// Shared by IndexedFaceSet and IndexedLineSet. set_colorIndex and set_coordIndex are spelled out
// because colorIndex and coordIndex are plain fields: they get no generated eventIn, and no
// colorIndex_changed is expected either.
constexpr const char* kIndexedSetEntries =
    "in MFInt32 set_colorIndex; in MFInt32 set_coordIndex; exposed SFNode color;"
    "exposed SFNode coord; field MFInt32 colorIndex; field SFBool colorPerVertex;"
    "field MFInt32 coordIndex;";
// Shared by DirectionalLight, PointLight and SpotLight, each of which adds its own entries behind
// these.
constexpr const char* kLightEntries =
    "exposed SFFloat ambientIntensity; exposed SFColor color; exposed SFFloat intensity;"
    "exposed SFBool on;";

// Glues the parts together with nothing in between, so a part that is followed by another must end
// in ";". Without it, "field SFVec3f bboxSize" and "exposed SFString description;" would run
// together into one entry named bboxSizeexposed.
std::string join(std::initializer_list<const char*> parts)
{
    std::string text;
    for (const char* part : parts) text += part;
    return text;
}

// Interpolators differ in two types: the list that holds the key values and the value sent out.
// For MFFloat and SFFloat this gives a keyValue of MFFloat and a value_changed of SFFloat.
// CoordinateInterpolator passes MFVec3f for both, since its output is itself a list of points.
// value_changed is a plain eventOut, so its name is written in full.
std::string interpolator(const char* keyValueType, const char* valueType)
{
    return std::string("in SFFloat set_fraction; exposed MFFloat key; exposed ") + keyValueType
        + " keyValue; out " + valueType + " value_changed;";
}

// The 54 types in registration order.
const std::vector<std::pair<std::string, std::string>>& allTypes()
{
    // Built on the first call and then kept. The test suite at the end of the file asks for it
    // while the program's globals are being initialized, and a static inside the function is ready
    // then, whatever the order of the globals. The tests receive their names and interfaces from
    // it.
    static const std::vector<std::pair<std::string, std::string>> types = {
        {"Anchor", join({kGroupEntries, "exposed SFString description; exposed MFString parameter;"
                                        "exposed MFString url;"})},
        {"Appearance", "exposed SFNode material; exposed SFNode texture; exposed SFNode textureTransform;"},
        {"AudioClip", "exposed SFString description; exposed SFBool loop; exposed SFFloat pitch;"
                      "exposed SFTime startTime; exposed SFTime stopTime; exposed MFString url;"
                      "out SFTime duration_changed; out SFBool isActive;"},
        {"Background", "in SFBool set_bind; exposed MFFloat groundAngle; exposed MFColor groundColor;"
                       "exposed MFString backUrl; exposed MFString bottomUrl; exposed MFString frontUrl;"
                       "exposed MFString leftUrl; exposed MFString rightUrl; exposed MFString topUrl;"
                       "exposed MFFloat skyAngle; exposed MFColor skyColor; out SFBool isBound;"},
        {"Billboard", join({kGroupEntries, "exposed SFVec3f axisOfRotation;"})},
        {"Box", "field SFVec3f size;"},
        {"Collision", join({kGroupEntries, "exposed SFBool collide; field SFNode proxy;"
                                           "out SFTime collideTime;"})},
        {"Color", "exposed MFColor color;"},
        {"ColorInterpolator", interpolator("MFColor", "SFColor")},
        {"Cone", "field SFBool bottom; field SFFloat bottomRadius; field SFFloat height; field SFBool side;"},
        {"Coordinate", "exposed MFVec3f point;"},
        {"CoordinateInterpolator", interpolator("MFVec3f", "MFVec3f")},
        {"Cylinder", "field SFBool bottom; field SFFloat height; field SFFloat radius; field SFBool side;"
                     "field SFBool top;"},
        {"CylinderSensor", "exposed SFBool autoOffset; exposed SFFloat diskAngle; exposed SFBool enabled;"
                           "exposed SFFloat maxAngle; exposed SFFloat minAngle; exposed SFFloat offset;"
                           "out SFBool isActive; out SFRotation rotation_changed;"
                           "out SFVec3f trackPoint_changed;"},
        {"DirectionalLight", join({kLightEntries, "exposed SFVec3f direction;"})},
        {"ElevationGrid", "in MFFloat set_height; exposed SFNode color; exposed SFNode normal;"
                          "exposed SFNode texCoord; field SFBool ccw; field SFBool colorPerVertex;"
                          "field SFFloat creaseAngle; field MFFloat height; field SFBool normalPerVertex;"
                          "field SFBool solid; field SFInt32 xDimension; field SFFloat xSpacing;"
                          "field SFInt32 zDimension; field SFFloat zSpacing;"},
        {"Extrusion", "in MFVec2f set_crossSection; in MFRotation set_orientation; in MFVec2f set_scale;"
                      "in MFVec3f set_spine; field SFBool beginCap; field SFBool ccw; field SFBool convex;"
                      "field SFFloat creaseAngle; field MFVec2f crossSection; field SFBool endCap;"
                      "field MFRotation orientation; field MFVec2f scale; field SFBool solid;"
                      "field MFVec3f spine;"},
        {"Fog", "in SFBool set_bind; exposed SFColor color; exposed SFString fogType;"
                "exposed SFFloat visibilityRange; out SFBool isBound;"},
        {"FontStyle", "field MFString family; field SFBool horizontal; field MFString justify;"
                      "field SFString language; field SFBool leftToRight; field SFFloat size;"
                      "field SFFloat spacing; field SFString style; field SFBool topToBottom;"},
        {"Group", kGroupEntries},
        {"IndexedFaceSet", join({kIndexedSetEntries,
                                 "in MFInt32 set_normalIndex; in MFInt32 set_texCoordIndex;"
                                 "exposed SFNode normal; exposed SFNode texCoord; field SFBool ccw;"
                                 "field SFBool convex; field SFFloat creaseAngle; field MFInt32 normalIndex;"
                                 "field SFBool normalPerVertex; field SFBool solid;"
                                 "field MFInt32 texCoordIndex;"})},
        {"IndexedLineSet", kIndexedSetEntries},
        {"ImageTexture", "exposed MFString url; field SFBool repeatS; field SFBool repeatT;"},
        {"Inline", join({kGroupEntries, "exposed MFString url;"})},
        {"LOD", "exposed MFNode level; field SFVec3f center; field MFFloat range;"},
        {"Material", "exposed SFFloat ambientIntensity; exposed SFColor diffuseColor;"
                     "exposed SFColor emissiveColor; exposed SFFloat shininess;"
                     "exposed SFColor specularColor; exposed SFFloat transparency;"},
        {"MovieTexture", "exposed SFBool loop; exposed SFFloat speed; exposed SFTime startTime;"
                         "exposed SFTime stopTime; exposed MFString url; field SFBool repeatS;"
                         "field SFBool repeatT; out SFTime duration_changed; out SFBool isActive;"},
        {"NavigationInfo", "in SFBool set_bind; exposed MFFloat avatarSize; exposed SFBool headlight;"
                           "exposed SFFloat speed; exposed MFString type; exposed SFFloat visibilityLimit;"
                           "out SFBool isBound;"},
        {"Normal", "exposed MFVec3f vector;"},
        {"NormalInterpolator", interpolator("MFVec3f", "MFVec3f")},
        {"OrientationInterpolator", interpolator("MFRotation", "SFRotation")},
        {"PixelTexture", "exposed SFImage image; field SFBool repeatS; field SFBool repeatT;"},
        {"PlaneSensor", "exposed SFBool autoOffset; exposed SFBool enabled; exposed SFVec2f maxPosition;"
                        "exposed SFVec2f minPosition; exposed SFVec3f offset; out SFBool isActive;"
                        "out SFVec3f translation_changed; out SFVec3f trackPoint_changed;"},
        {"PointLight", join({kLightEntries, "exposed SFVec3f attenuation; exposed SFVec3f location;"
                                            "exposed SFFloat radius;"})},
        {"PointSet", "exposed SFNode color; exposed SFNode coord;"},
        {"PositionInterpolator", interpolator("MFVec3f", "SFVec3f")},
        {"ProximitySensor", "exposed SFVec3f center; exposed SFBool enabled; exposed SFVec3f size;"
                            "out SFTime enterTime; out SFTime exitTime; out SFBool isActive;"
                            "out SFRotation orientation_changed; out SFVec3f position_changed;"},
        {"ScalarInterpolator", interpolator("MFFloat", "SFFloat")},
        {"Script", "exposed MFString url; field SFBool directOutput; field SFBool mustEvaluate;"},
        {"Shape", "exposed SFNode appearance; exposed SFNode geometry;"},
        {"Sound", "exposed SFVec3f direction; exposed SFFloat intensity; exposed SFVec3f location;"
                  "exposed SFFloat maxBack; exposed SFFloat maxFront; exposed SFFloat minBack;"
                  "exposed SFFloat minFront; exposed SFFloat priority; exposed SFNode source;"
                  "field SFBool spatialize;"},
        {"Sphere", "field SFFloat radius;"},
        {"SphereSensor", "exposed SFBool autoOffset; exposed SFBool enabled; exposed SFRotation offset;"
                         "out SFBool isActive; out SFRotation rotation_changed;"
                         "out SFVec3f trackPoint_changed;"},
        {"SpotLight", join({kLightEntries, "exposed SFVec3f attenuation; exposed SFFloat beamWidth;"
                                           "exposed SFFloat cutOffAngle; exposed SFVec3f direction;"
                                           "exposed SFVec3f location; exposed SFFloat radius;"})},
        {"Switch", "exposed MFNode choice; exposed SFInt32 whichChoice;"},
        {"Text", "exposed MFString string; exposed SFNode fontStyle; exposed MFFloat length;"
                 "exposed SFFloat maxExtent;"},
        {"TextureCoordinate", "exposed MFVec2f point;"},
        {"TextureTransform", "exposed SFVec2f center; exposed SFFloat rotation; exposed SFVec2f scale;"
                             "exposed SFVec2f translation;"},
        {"TimeSensor", "exposed SFTime cycleInterval; exposed SFBool enabled; exposed SFBool loop;"
                       "exposed SFTime startTime; exposed SFTime stopTime; out SFTime cycleTime;"
                       "out SFFloat fraction_changed; out SFBool isActive; out SFTime time;"},
        {"TouchSensor", "exposed SFBool enabled; out SFVec3f hitNormal_changed;"
                        "out SFVec3f hitPoint_changed; out SFVec2f hitTexCoord_changed;"
                        "out SFBool isActive; out SFBool isOver; out SFTime touchTime;"},
        {"Transform", join({kGroupEntries, "exposed SFVec3f center; exposed SFRotation rotation;"
                                           "exposed SFVec3f scale; exposed SFRotation scaleOrientation;"
                                           "exposed SFVec3f translation;"})},
        {"Viewpoint", "in SFBool set_bind; exposed SFFloat fieldOfView; exposed SFBool jump;"
                      "exposed SFRotation orientation; exposed SFVec3f position; field SFString description;"
                      "out SFTime bindTime; out SFBool isBound;"},
        {"VisibilitySensor", "exposed SFVec3f center; exposed SFBool enabled; exposed SFVec3f size;"
                             "out SFTime enterTime; out SFTime exitTime; out SFBool isActive;"},
        {"WorldInfo", "field MFString info; field SFString title;"},
    };
    return types;
}

// The word the type error names for constrained node fields; other fields name
// their type (with SFInt/MFInt for the 32-bit integer types).
const std::map<std::string, std::string>& constraintWords()
{
    // Keys are the type name, a dot and the field name. The SFNode fields of the table all have a
    // word here. MFNode fields such as children, level and choice have none, so the error is
    // expected to name them as plain MFNode.
    static const std::map<std::string, std::string> words = {
        {"Collision.proxy", "Child"},
        {"IndexedFaceSet.color", "Color"},
        {"IndexedFaceSet.coord", "Coordinate"},
        {"IndexedFaceSet.normal", "Normal"},
        {"IndexedFaceSet.texCoord", "TextureCoordinate"},
        {"IndexedLineSet.color", "Color"},
        {"IndexedLineSet.coord", "Coordinate"},
        {"PointSet.color", "Color"},
        {"PointSet.coord", "Coordinate"},
        {"ElevationGrid.color", "Color"},
        {"ElevationGrid.normal", "Normal"},
        {"ElevationGrid.texCoord", "TextureCoordinate"},
        {"Text.fontStyle", "FontStyle"},
        {"Shape.appearance", "Appearance"},
        {"Shape.geometry", "Geometry"},
        {"Appearance.material", "Material"},
        {"Appearance.texture", "Texture"},
        {"Appearance.textureTransform", "TextureTransform"},
        {"Sound.source", "AudioClip or MovieTexture"},
    };
    return words;
}

struct Entry {
    std::string type;
    std::string name;
    // Needed by EXPECT_EQ on whole lists. Types are compared as text, because one side is parsed
    // from the table and the other is converted from the declaration's type value.
    bool operator==(const Entry& other) const { return type == other.type && name == other.name; }
};

// Lets googletest show the entries of two differing lists in readable form, as in "SFBool
// set_bind". It has to be in the namespace of Entry to be found.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << entry.type << ' ' << entry.name;
}

// What the declaration's three lists must hold, in declaration order: an exposed
// field X is field X, eventIn set_X and eventOut X_changed.
struct ExpectedLists {
    // Plain and exposed fields share the fields list, so the difference between them shows in the
    // two event lists alone.
    std::vector<Entry> eventIns, eventOuts, fields;
};

// Splits at ";" and reads three words from each item; blanks after a ";" do not matter. "exposed
// SFBool on;" becomes the field on, the eventIn set_on and the eventOut on_changed. The lists are
// filled separately, so the order counts within one list but not between an eventOut and a field.
ExpectedLists parseInterface(const std::string& text)
{
    ExpectedLists lists;
    std::istringstream entries(text);
    std::string item;
    while (std::getline(entries, item, ';')) {
        std::istringstream words(item);
        std::string kind, type, name;
        // An item with fewer than three words is dropped without a message, so a shortened table
        // entry shows up later as a difference between the lists.
        if (!(words >> kind >> type >> name)) continue;
        if (kind == "in") lists.eventIns.push_back({type, name});
        if (kind == "out") lists.eventOuts.push_back({type, name});
        // These tests are not an else chain because "exposed" has to match twice: here for the
        // field and below for its two events. A word that is none of the four kinds adds nothing.
        if (kind == "field" || kind == "exposed") lists.fields.push_back({type, name});
        if (kind == "exposed") {
            // Generated names take their place among the written ones. For Group the eventIns come
            // out as addChildren, removeChildren, set_children, which is the order the declaration
            // must have.
            lists.eventIns.push_back({type, "set_" + name});
            lists.eventOuts.push_back({type, name + "_changed"});
        }
    }
    return lists;
}

// The declaration's list in declaration order (it is stored newest first).
std::vector<Entry> declared(const VrmlNodeDecl::EntryList& list)
{
    std::vector<Entry> entries;
    // The type value becomes its name here, so that it can be compared with the word in the table.
    for (const VrmlInterfaceEntry& entry : list)
        entries.push_back({VrmlField::typeNameOf(entry.type), entry.name});
    // Reverses the copy and leaves the declaration's own list alone, which is const and shared
    // with later lookups.
    std::reverse(entries.begin(), entries.end());
    return entries;
}

// A value whose type differs from the given one.
std::unique_ptr<VrmlField> wrongValueFor(VrmlFieldType type)
{
    // An SFBool would be a right value for an SFBool field, so those fields get an integer; other
    // types get the SFBool below.
    if (type == VrmlField::SFBOOL) return std::make_unique<VrmlSFInt>(3);
    return std::make_unique<VrmlSFBool>(true);
}

// Predicts the word after "expected" in the type error. Shape.geometry gives Geometry,
// Switch.whichChoice gives SFInt, IndexedFaceSet.coordIndex gives MFInt and Box.size gives
// SFVec3f.
std::string expectedWord(const std::string& typeName, const std::string& fieldName, VrmlFieldType type)
{
    // Looked up before the type is considered, because a constrained field is an SFNode and would
    // otherwise be expected under that name.
    auto constrained = constraintWords().find(typeName + "." + fieldName);
    if (constrained != constraintWords().end()) return constrained->second;
    // The message uses a shorter word than the declaration: the same field is listed as SFInt32 in
    // the interface table.
    if (type == VrmlField::SFINT32) return "SFInt";
    if (type == VrmlField::MFINT32) return "MFInt";
    return VrmlField::typeNameOf(type);
}

// Returns the field text alone at indent 0, so a node that holds nothing but defaults is expected
// to give an empty string.
std::string printedFields(VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

// The parameter is a pair from allTypes: first the type name, second its interface text. A new
// fixture, and with it a new scope, is made for each test.
class BuiltInTypeTest : public ::testing::TestWithParam<std::pair<std::string, std::string>> {
protected:
    VrmlScope scope_;   // the first scope fills the built-in list
};

TEST(BuiltInRegistryTest, HoldsTheFiftyFourTypesOnce)
{
    // Two scopes are made on purpose: if the second one filled the built-in list again, the count
    // below would be 108 instead of 54.
    VrmlScope first;
    VrmlScope second;
    EXPECT_EQ(VrmlScope::builtInCount(), 54u);
    // Ties the table to the registry. A type added to one and not to the other breaks one of the
    // two counts, and the loop then checks that each name in the table can be found.
    ASSERT_EQ(allTypes().size(), 54u);
    for (const auto& [name, interface] : allTypes()) {
        VrmlNodeDecl* decl = first.findDecl(name.c_str());
        // An assertion that ends the test, because the next lines read through the pointer.
        ASSERT_NE(decl, nullptr) << name;
        EXPECT_STREQ(decl->name(), name.c_str());
        // The creator is what lets a declaration make nodes, so a built-in type has to come with
        // one.
        EXPECT_NE(decl->creator(), nullptr) << name;
    }
}

// Compares three complete lists, so a missing, extra, renamed, retyped or moved entry is a
// failure. How eventIns, eventOuts and fields are mixed in the table text does not matter here.
TEST_P(BuiltInTypeTest, DeclaresItsInterfaceInOrder)
{
    const auto& [name, interface] = GetParam();
    VrmlNodeDecl* decl = scope_.findDecl(name.c_str());
    ASSERT_NE(decl, nullptr);
    // Expected lists come from the table text, and the lists beside them in the checks come from
    // the declaration turned back into declaration order.
    const ExpectedLists expected = parseInterface(interface);
    EXPECT_EQ(declared(decl->eventIns()), expected.eventIns);
    EXPECT_EQ(declared(decl->eventOuts()), expected.eventOuts);
    EXPECT_EQ(declared(decl->fields()), expected.fields);
    // Built-in declarations keep their defaults in the constructors, not here.
    for (const VrmlInterfaceEntry& field : decl->fields()) { EXPECT_EQ(field.defaultValue, nullptr); }
}

TEST_P(BuiltInTypeTest, NodeMadeByTheDeclarationIsOfTheType)
{
    const auto& [name, interface] = GetParam();
    VrmlNodeDecl* decl = scope_.findDecl(name.c_str());
    ASSERT_NE(decl, nullptr);
    // The null argument makes the node without a scene. It arrives with no reference held for the
    // test, so it is retained before use and released at the end.
    VrmlNode* node = decl->makeNode(nullptr);
    ASSERT_NE(node, nullptr);
    node->retain();
    // Compares addresses, not contents: the node must point to the very declaration that the scope
    // found.
    EXPECT_EQ(node->nodeDecl(), decl);
    EXPECT_STREQ(node->typeName(), name.c_str());
    // Called through the base pointer, so this also checks that the node's class makes a copy of
    // its own type. A copy of another type would carry a different declaration.
    VrmlNode* copy = node->cloneSelf();
    ASSERT_NE(copy, nullptr);
    copy->retain();
    EXPECT_EQ(copy->nodeDecl(), decl);
    copy->release();
    node->release();
}

// A newly made node writes no field text when the defaults its constructor sets are the ones
// printFields leaves out. If the two drift apart, the field concerned shows up here as an
// unexpected line.
TEST_P(BuiltInTypeTest, DefaultsWriteNoFieldLine)
{
    const auto& [name, interface] = GetParam();
    VrmlNode* node = scope_.findDecl(name.c_str())->makeNode(nullptr);
    node->retain();
    const std::string printed = printedFields(*node);
    // The expected text also shows the list format: orientation and scale hold one element and are
    // written bare, while crossSection and spine hold several and get brackets, with commas
    // between the elements.
    if (name == "Extrusion") {
        // Its four lists are always written.
        EXPECT_EQ(printed, "\n    crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1 ]"
                           "\n    orientation 0 0 1 0\n    scale 1 1\n    spine [0 0 0, 0 1 0 ]");
    } else {
        EXPECT_EQ(printed, "");
    }
    node->release();
}

// Tries each field of the type, plain or exposed, with a value of another type. Two things must
// hold: the message is exact, and the node prints the same afterwards. EventIns and eventOuts take
// no part, since setField works on fields.
TEST_P(BuiltInTypeTest, WrongValueTypeIsRefusedWithTheExpectedWord)
{
    const auto& [name, interface] = GetParam();
    VrmlNodeDecl* decl = scope_.findDecl(name.c_str());
    VrmlNode* node = decl->makeNode(nullptr);
    node->retain();
    // Taken before the refused values. It is not empty for Extrusion, so the final check compares
    // against this text rather than against an empty string.
    const std::string before = printedFields(*node);
    for (const Entry& field : parseInterface(interface).fields) {
        // Turns the word from the table back into a type value, which picks the wrong value to
        // send and the word to expect.
        const VrmlFieldType type = VrmlField::typeFromName(field.type.c_str());
        std::unique_ptr<VrmlField> wrong = wrongValueFor(type);
        // Made anew in each pass of the loop, so the text it holds comes from one setField call
        // and can be compared as a whole.
        SystemCapture capture;
        node->setField(field.name.c_str(), *wrong);
        // For the size field of Box this reads "Invalid type (SFBool) for size field of Box node
        // (expected SFVec3f)." and a line end. The field is added to the failure output because
        // one test covers all fields of the type.
        EXPECT_EQ(capture.errors(), "Invalid type (" + std::string(wrong->typeName()) + ") for "
                                        + field.name + " field of " + name + " node (expected "
                                        + expectedWord(name, field.name, type) + ").\n")
            << name << "." << field.name;
    }
    // One comparison after the loop covers all the refused values: a field that had taken its
    // value would normally differ from its default and add or change a line.
    EXPECT_EQ(printedFields(*node), before);
    node->release();
}

// A name that the node's class does not know must reach the report shared by the types. The text
// still starts with the node's own type name, as in "Box::setField: no such field (noSuchField)".
TEST_P(BuiltInTypeTest, UnknownFieldEndsInTheBaseReport)
{
    const auto& [name, interface] = GetParam();
    VrmlNode* node = scope_.findDecl(name.c_str())->makeNode(nullptr);
    node->retain();
    SystemCapture capture;
    node->setField("noSuchField", VrmlSFBool(true));
    // Unlike the type error, this message has no line end, and the comparison is exact.
    EXPECT_EQ(capture.errors(), name + "::setField: no such field (noSuchField)");
    node->release();
}

// The type name becomes the last part of the test name, so that a single type can be picked with a
// test filter. googletest accepts letters, digits and underscores there and wants each name once,
// which the type names in the table meet.
INSTANTIATE_TEST_SUITE_P(AllTypes, BuiltInTypeTest, ::testing::ValuesIn(allTypes()),
                         [](const auto& info) { return info.param.first; });

} // namespace
