// What the lights, bindables, sensors, Sound, WorldInfo and AudioClip write for
// values at or near their defaults, in which order, and the Sound's source check.
#include "orrery/field/Fields.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/Interpolators.h"
#include "orrery/nodes/Lights.h"
#include "orrery/nodes/Sensors.h"
#include "orrery/nodes/VrmlNodeAudioClip.h"
#include "orrery/nodes/VrmlNodeSound.h"
#include "orrery/nodes/VrmlNodeWorldInfo.h"
#include "support/NodeTestSupport.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// A field is kept as a name and a factory, not as an object, so the case table holds recipes. The
// test body builds a fresh field for each entry, passes it to setField by reference and destroys
// it again.
struct FieldValue {
    const char* name;
    std::function<VrmlField*()> value;
};

// The order of values is the order of the setField calls and need not match the order in expected.
// Several cases set fields in the opposite order to the one written: radius before on, for
// example, still prints "on FALSE" first. That shows the node, not the caller, decides the order.
struct PrintCase {
    const char* label;
    std::function<VrmlNode*()> make;
    std::vector<FieldValue> values;   // set in this order
    const char* expected;             // printFields at indent 0
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// PrintCase. Without it a failing case would be shown as a dump of the struct's bytes instead of
// its label.
void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.label; }

// Gives back a factory, so the node is created when the test runs and not while the static table
// is being initialised. Node is named explicitly at the call because nothing in the arguments
// could deduce it.
template <class Node> std::function<VrmlNode*()> make()
{
    return []() -> VrmlNode* { return new Node(nullptr); };
}

// Field is named by the caller and Args are deduced. The lambda captures the arguments by copy
// because it runs long after this call has returned; a string literal is captured as a pointer,
// which stays valid for the whole program.
template <class Field, class... Args> std::function<VrmlField*()> value(Args... args)
{
    return [=]() -> VrmlField* { return new Field(args...); };
}

// The scalars are flat: {0, 0, 1} is one colour for a VrmlMFColor but would be three values for a
// VrmlMFFloat. The captured vector is const inside the lambda, so a temporary copy goes to the
// constructor and the factory can be called again.
template <class List> std::function<VrmlField*()> list(std::vector<float> scalars)
{
    return [scalars]() -> VrmlField* { return new List(std::vector<float>(scalars)); };
}

// Works like list(), for the string lists such as url and type.
std::function<VrmlField*()> strings(std::vector<std::string> texts)
{
    return [texts]() -> VrmlField* { return new VrmlMFString(std::vector<std::string>(texts)); };
}

class WrittenFieldsTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(WrittenFieldsTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    const PrintCase& c = GetParam();
    NodeRef<VrmlNode> node(c.make());
    // Opened after the node is made and checked before it is printed, so the empty-errors check is
    // about the setField calls.
    SystemCapture capture;
    for (const FieldValue& field : c.values) {
        // The field is gone at the end of each pass, before the node is printed, so the expected
        // text cannot depend on the field object living on.
        std::unique_ptr<VrmlField> v(field.value());
        node->setField(field.name, *v);
    }
    EXPECT_EQ(capture.errors(), "");
    EXPECT_EQ(printedFields(*node), c.expected);
}

// Numbers print with six significant digits, which hides how close a value is to its default. An
// ambientIntensity of 5e-8 counts as the default 0 and is left out, while a fog colour component
// of 0.99999994 is compared exactly and written, though it prints as 1. Lists of one value have no
// brackets, longer ones end in " ]", and string lists end in a space. The two scalars of the last
// case are too few for one three-float value, so nothing is written.
const PrintCase kPrintCases[] = {
    {"SpotLightDefaultCutOffAngleIsLeftOut", make<VrmlNodeSpotLight>(),
     {{"cutOffAngle", value<VrmlSFFloat>(0.785398f)}}, ""},
    {"SpotLightBeamWidthAtTheCutOffDefaultIsWritten", make<VrmlNodeSpotLight>(),
     {{"beamWidth", value<VrmlSFFloat>(0.785398f)}}, "\n    beamWidth 0.785398"},
    {"SpotLightWritesTheLightPartFirst", make<VrmlNodeSpotLight>(),
     {{"radius", value<VrmlSFFloat>(5.0f)}, {"on", value<VrmlSFBool>(false)}},
     "\n    on FALSE\n    radius 5"},
    {"LightDifferenceWithinTolerance", make<VrmlNodeSpotLight>(),
     {{"ambientIntensity", value<VrmlSFFloat>(5e-8f)}}, ""},
    {"FogColourIsComparedExactly", make<VrmlNodeFog>(),
     {{"color", value<VrmlSFColor>(1.0f, 1.0f, 0.99999994f)}}, "\n    color 1 1 1"},
    {"DirectionalLightDirection", make<VrmlNodeDirLight>(),
     {{"direction", value<VrmlSFVec3f>(0.0f, -1.0f, 0.0f)}, {"color", value<VrmlSFColor>(1.0f, 0.0f, 0.0f)}},
     "\n    color 1 0 0\n    direction 0 -1 0"},
    {"PointLightAttenuationAndLocation", make<VrmlNodePointLight>(),
     {{"location", value<VrmlSFVec3f>(1.0f, 2.0f, 3.0f)}, {"attenuation", value<VrmlSFVec3f>(0.0f, 1.0f, 0.0f)}},
     "\n    attenuation 0 1 0\n    location 1 2 3"},
    {"PlaneSensorMinPositionWritten", make<VrmlNodePlaneSensor>(),
     {{"minPosition", value<VrmlSFVec2f>(-1.0f, -1.0f)}}, "\n    minPosition -1 -1"},
    {"PlaneSensorMaxPositionDefault", make<VrmlNodePlaneSensor>(),
     {{"maxPosition", value<VrmlSFVec2f>(-1.0f, -1.0f)}}, ""},
    {"SphereSensorDefaultOffset", make<VrmlNodeSphereSensor>(),
     {{"offset", value<VrmlSFRotation>(0.0f, 1.0f, 0.0f, 0.0f)}}, ""},
    {"SphereSensorOffsetAndFlags", make<VrmlNodeSphereSensor>(),
     {{"offset", value<VrmlSFRotation>(0.0f, 0.0f, 1.0f, 0.0f)}, {"autoOffset", value<VrmlSFBool>(false)}},
     "\n    autoOffset FALSE\n    offset 0 0 1 0"},
    {"CylinderSensorDiskAngle", make<VrmlNodeCylinderSensor>(),
     {{"diskAngle", value<VrmlSFFloat>(0.262f)}, {"maxAngle", value<VrmlSFFloat>(1.0f)}},
     "\n    maxAngle 1"},
    {"ProximitySensorCenterAndSize", make<VrmlNodeProximitySensor>(),
     {{"size", value<VrmlSFVec3f>(2.0f, 2.0f, 2.0f)}, {"enabled", value<VrmlSFBool>(false)}},
     "\n    enabled FALSE\n    size 2 2 2"},
    {"TouchSensorDisabled", make<VrmlNodeTouchSensor>(), {{"enabled", value<VrmlSFBool>(false)}},
     "\n    enabled FALSE"},
    {"BackgroundWritesAnglesAndColoursBeforeUrls", make<VrmlNodeBackground>(),
     {{"topUrl", strings({"sky.gif"})},
      {"skyColor", list<VrmlMFColor>({0, 0, 1})},
      {"groundAngle", list<VrmlMFFloat>({1.5f})}},
     "\n    groundAngle 1.5\n    skyColor 0 0 1\n    topUrl \"sky.gif\" "},
    {"FogTypeAndRange", make<VrmlNodeFog>(),
     {{"fogType", value<VrmlSFString>("EXPONENTIAL")}, {"visibilityRange", value<VrmlSFFloat>(30.0f)}},
     "\n    fogType \"EXPONENTIAL\"\n    visibilityRange 30"},
    {"FogDefaultTypeGivenAgain", make<VrmlNodeFog>(), {{"fogType", value<VrmlSFString>("LINEAR")}}, ""},
    {"NavigationInfoDefaultListsGivenAgain", make<VrmlNodeNavigationInfo>(),
     {{"avatarSize", list<VrmlMFFloat>({0.25f, 1.6f, 0.75f})}, {"type", strings({"WALK", "ANY"})}}, ""},
    {"NavigationInfoShorterLists", make<VrmlNodeNavigationInfo>(),
     {{"avatarSize", list<VrmlMFFloat>({0.25f, 1.6f})}, {"type", strings({"WALK"})}},
     "\n    avatarSize [0.25, 1.6 ]\n    type \"WALK\" "},
    {"ViewpointEmptyDescriptionIsWritten", make<VrmlNodeViewpoint>(),
     {{"description", value<VrmlSFString>("")}, {"position", value<VrmlSFVec3f>(0.0f, 1.6f, 10.0f)}},
     "\n    position 0 1.6 10\n    description \"\""},
    {"WorldInfoWritesTitleBeforeInfo", make<VrmlNodeWorldInfo>(),
     {{"info", strings({"by me"})}, {"title", value<VrmlSFString>("World")}},
     "\n    title \"World\"\n    info \"by me\" "},
    {"SoundWritesOnlyDirection", make<VrmlNodeSound>(),
     {{"direction", value<VrmlSFVec3f>(1.0f, 0.0f, 0.0f)},
      {"intensity", value<VrmlSFFloat>(0.5f)},
      {"spatialize", value<VrmlSFBool>(false)}},
     "\n    direction 1 0 0"},
    {"AudioClipFields", make<VrmlNodeAudioClip>(),
     {{"url", strings({"a.wav"})}, {"loop", value<VrmlSFBool>(true)}, {"pitch", value<VrmlSFFloat>(2.0f)}},
     "\n    loop TRUE\n    pitch 2\n    url \"a.wav\" "},
    {"InterpolatorKeysAndValues", make<VrmlNodeScalarInt>(),
     {{"key", list<VrmlMFFloat>({0, 1})}, {"keyValue", list<VrmlMFFloat>({2, 4})}},
     "\n    key [0, 1 ]\n    keyValue [2, 4 ]"},
    {"InterpolatorPartialValueIsNotWritten", make<VrmlNodePositionInt>(),
     {{"keyValue", list<VrmlMFVec3f>({1, 2})}}, ""},
};

// The label becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, WrittenFieldsTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SphereSensorTest, DefaultOffsetIsNoTurnAboutY)
{
    VrmlNodeSphereSensor sensor;
    const VrmlSFRotation& offset = sensor.getOffset();
    // The four floats are the axis x, y, z and then the angle, so 0 1 0 0 is a zero turn about y.
    // Copying them into vectors lets a failure show both sets of numbers.
    EXPECT_EQ(std::vector<float>(offset.get(), offset.get() + 4), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_TRUE(sensor.changedFlag());   // sensors start out changed
}

TEST(SoundTest, SourceIsWrittenNeitherAloneNorWithOtherFields)
{
    NodeRef<VrmlNodeSound> sound(new VrmlNodeSound);
    sound->setField("source", VrmlSFNode(new VrmlNodeAudioClip));
    // Proves the source was accepted; otherwise the empty text below could just mean that setField
    // had refused it.
    EXPECT_NE(sound->getSource(), nullptr);
    EXPECT_EQ(printedFields(*sound), "");
}

TEST(SoundTest, SourceTakesOnlyAudioClipsMovieTexturesOrNothing)
{
    NodeRef<VrmlNodeSound> sound(new VrmlNodeSound);
    // The test holds its own reference to the clip, so the pointer comparison further down stays
    // valid whatever the Sound does with its source.
    NodeRef<VrmlNodeAudioClip> clip(new VrmlNodeAudioClip);
    sound->setField("source", VrmlSFNode(clip.get()));

    SystemCapture capture;
    // Two different refusals: the Fog arrives in the right kind of field but is the wrong kind of
    // node, while the float is the wrong kind of field altogether. The message names the field
    // type, so the first reads SFNode.
    sound->setField("source", VrmlSFNode(new VrmlNodeFog));
    sound->setField("source", VrmlSFFloat(1.0f));
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFNode) for source field of Sound node (expected AudioClip or MovieTexture).\n"
              "Invalid type (SFFloat) for source field of Sound node (expected AudioClip or MovieTexture).\n");
    // A refused value leaves the earlier source in place instead of clearing it.
    EXPECT_EQ(sound->getSource(), clip.get());

    // Null is a valid source and is how the clip is removed.
    sound->setField("source", VrmlSFNode(nullptr));
    EXPECT_EQ(sound->getSource(), nullptr);
}

TEST(LightDrawingTest, DirectionalLightLightsItsGroupOnlyWhenOn)
{
    RecordingViewer viewer;
    VrmlNodeDirLight light;
    light.setField("intensity", VrmlSFFloat(0.5f));
    light.render(&viewer);
    light.setField("on", VrmlSFBool(false));
    // The second render happens with the light off and must add nothing, so the recorded text
    // holds the single call from the first render, with the intensity of 0.5.
    light.render(&viewer);
    EXPECT_EQ(viewer.text(), "insertDirLight 0 0.5 1 1 1 0 0 -1\n");
}

TEST(LightDrawingTest, ScopedLightsNeedToBeOnWithARadius)
{
    RecordingViewer viewer;
    VrmlNodePointLight point;
    VrmlNodeSpotLight spot;
    // Both lights are first inserted with their defaults, which gives the two expected lines.
    // Afterwards one loses its radius and the other is switched off, and neither second call may
    // add a line.
    point.insertLight(&viewer);
    spot.insertLight(&viewer);
    point.setField("radius", VrmlSFFloat(0.0f));
    spot.setField("on", VrmlSFBool(false));
    // Raises the flag on purpose, so that the last check shows insertLight clears it even when the
    // light is not drawn.
    point.markChanged();
    point.insertLight(&viewer);
    spot.insertLight(&viewer);
    EXPECT_EQ(viewer.text(),
              "insertPointLight 0 1 0 0 1 1 1 1 0 0 0 100\n"
              "insertSpotLight 0 1 0 0 1.5708 1 1 1 0.785398 0 0 -1 1 0 0 0 100\n");
    EXPECT_FALSE(point.changedFlag());
}

}  // namespace
