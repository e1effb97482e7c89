// Cameras and lights as the writer writes them: names, the light shapes' attributes, the
// connections that make a light shine, and the -w notes. Where they land in the world is
// checked by meaning in CameraLightMeaningTest.
#include <gtest/gtest.h>

#include <string>

#include "SceneFileChecker.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/Lights.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "support/WriterTestSupport.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace {

using namespace writer_test;

// Wraps a converted scene in the lines it depends on and returns what checkSceneFile finds, one
// "line: message" per violation, so an empty string means no violations. The root transform has to
// come first because the scene's paths start at "|root", and lightLinker1 must exist before the
// closing connectAttr names it. The reported line numbers are those of the wrapped text, so they
// run two ahead of the scene's own.
std::string faults(const std::string& scene)
{
    // The closing lines the driver writes around the converted children.
    const std::string file = "createNode lightLinker -n \"lightLinker1\";\ncreateNode transform -n \"root\";\n" + scene +
                             "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n";
    std::string text;
    for (const SceneFileViolation& v : checkSceneFile(file)) text += std::to_string(v.line) + ": " + v.message + "\n";
    return text;
}

// Compares the whole output, so the order of nodes, attributes and connections is pinned as well
// as their values. The "#" of the VRML name becomes "_", and the two connections differ in their
// source: the shape's .ltd goes to the light list, the transform's .iog to the default light set.
TEST(CameraLightTest, PointLightIsPlacedColouredAndConnectedByPath)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* light = nodes.make<VrmlNodePointLight>("Bulb#1");
    light->setField("location", VrmlSFVec3f(1, 2, 3));
    light->setField("color", VrmlSFColor(0.5f, 0.25f, 1));
    light->setField("intensity", VrmlSFFloat(0.75f));
    setChildren(root, {light});

    const Conversion result = convert(root);
    EXPECT_EQ(result.scene,
              "createNode transform -n \"Bulb_1\" -p \"|root\";\n"
              "\tsetAttr \".t\" -type \"double3\" 1.000000 2.000000 3.000000;\n"
              "createNode pointLight -n \"Bulb_1Shape\" -p \"|root|Bulb_1\";\n"
              "\tsetAttr \".cl\" -type \"float3\" 0.500000 0.250000 1.000000;\n"
              "\tsetAttr \".in\" 0.750000;\n"
              "\tsetAttr \".de\" 0;\n"
              "connectAttr \"|root|Bulb_1|Bulb_1Shape.ltd\" \":lightList1.l\" -na;\n"
              "connectAttr \"|root|Bulb_1.iog\" \":defaultLightSet.dsm\" -na;\n");
    // The light's unsupported fields raise no note here because showWarnings keeps its default.
    EXPECT_EQ(result.diagnostics, "");
}

TEST(CameraLightTest, DecayFollowsTheHighestAttenuationTermInUse)
{
    struct Case {
        float constant, linear, quadratic;
        const char* decay;
    };
    // The highest term above zero picks the decay: {1, 1, 0.01} gives 2 although the quadratic
    // term is the smallest. A constant term alone gives 0, as do three zeros, and a linear term of
    // 1e-8 is small enough to count as zero.
    const Case cases[] = {{1, 0, 0, "0"}, {0, 0, 0, "0"}, {1, 0.5f, 0, "1"}, {0, 1e-8f, 0, "0"},
                          {0, 0, 1, "2"}, {1, 1, 0.01f, "2"}};
    for (const Case& c : cases) {
        for (bool spot : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.constant << " " << c.linear << " " << c.quadratic << (spot ? " spot" : ""));
            Nodes nodes;
            auto* root = nodes.make<VrmlNodeGroup>("root");
            // The cast gives both arms of the conditional a common type; two unrelated derived
            // pointers would not compile.
            VrmlNode* light = spot ? static_cast<VrmlNode*>(nodes.make<VrmlNodeSpotLight>("L"))
                                   : nodes.make<VrmlNodePointLight>("L");
            light->setField("attenuation", VrmlSFVec3f(c.constant, c.linear, c.quadratic));
            setChildren(root, {light});
            // The search text runs through the semicolon and newline, so the complete value has to
            // match and not merely its first digit.
            EXPECT_NE(convert(root).scene.find(std::string("\tsetAttr \".de\" ") + c.decay + ";\n"), std::string::npos);
        }
    }
}

TEST(CameraLightTest, SpotConeIsTheFullBeamAndPenumbraTheFallOff)
{
    struct Case {
        float beamWidth, cutOffAngle;
        bool radian;
        const char* lines;
    };
    // The full cone is twice the smaller of the two angles, and a penumbra is written only when
    // cutOffAngle exceeds beamWidth. For 0.3 and 0.5 that is .ca 2 x 0.3 = 0.6 and .pa 0.5 - 0.3 =
    // 0.2. For 0.5 and 0.3 the cut-off limits the beam, giving .ca 0.6 and no .pa line.
    const Case cases[] = {
        {0.3f, 0.5f, true, "\tsetAttr \".ca\" 0.600000;\n\tsetAttr \".pa\" 0.200000;\n"},
        {0.5f, 0.3f, true, "\tsetAttr \".ca\" 0.600000;\n"},
        {0.5f, 0.5f, true, "\tsetAttr \".ca\" 1.000000;\n"},
        // The VRML defaults: a hard cone of 2 x 0.785398 radians, in degrees.
        {1.570796f, 0.785398f, false, "\tsetAttr \".ca\" 89.999982;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Nodes nodes;
        auto* root = nodes.make<VrmlNodeGroup>("root");
        auto* light = nodes.make<VrmlNodeSpotLight>("S");
        light->setField("beamWidth", VrmlSFFloat(c.beamWidth));
        light->setField("cutOffAngle", VrmlSFFloat(c.cutOffAngle));
        setChildren(root, {light});
        ConvertOptions options;
        // A factor of 1 leaves angles in radians so the expected numbers can be read off the
        // fields; the last case keeps the default factor and expects degrees.
        if (c.radian) options.angleFactor = 1.0;
        const std::string scene = convert(root, options).scene;
        const std::size_t at = scene.find("\tsetAttr \".ca\"");
        // Stops here when the attribute is absent, since substr would throw on npos.
        ASSERT_NE(at, std::string::npos);
        // Takes everything from .ca up to the first connection, so an unexpected .pa line fails
        // the comparison just as a missing one does.
        EXPECT_EQ(scene.substr(at, scene.find("connectAttr") - at), c.lines);
    }
}

TEST(CameraLightTest, LightThatIsOffHasItsTransformHidden)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* off = nodes.make<VrmlNodeDirLight>("Off");
    auto* on = nodes.make<VrmlNodeDirLight>("On");
    off->setField("on", VrmlSFBool(false));
    setChildren(root, {off, on});

    const std::string scene = convert(root).scene;
    // The expected text is contiguous, which ties the visibility line to the light's transform: it
    // stands after the rotation and before the shape node is created.
    EXPECT_NE(scene.find("createNode transform -n \"Off\" -p \"|root\";\n"
                         "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\t//$$$$\n"
                         "\tsetAttr \".v\" no;\n"
                         "createNode directionalLight"),
              std::string::npos)
        << scene;
    // Off is the earlier child, so searching from the quoted name of the second light skips the
    // first one's hidden attribute.
    EXPECT_EQ(scene.find(".v\" no", scene.find("\"On\"")), std::string::npos);
    EXPECT_EQ(faults(scene), "");
}

// Nodes without a name are written as t1 and t2, counted across cameras and lights together. Those
// names must exist in the output only: hasName stays false, so the conversion leaves the world it
// reads unchanged.
TEST(CameraLightTest, GeneratedNamesAreNotGivenToTheNodes)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* viewpoint = nodes.make<VrmlNodeViewpoint>();
    auto* light = nodes.make<VrmlNodeSpotLight>();
    setChildren(root, {viewpoint, light});

    const std::string scene = convert(root).scene;
    EXPECT_NE(scene.find("createNode camera -n \"t1Shape\" -p \"|root|t1\";\n"), std::string::npos);
    EXPECT_NE(scene.find("createNode spotLight -n \"t2Shape\" -p \"|root|t2\";\n"), std::string::npos);
    EXPECT_FALSE(viewpoint->hasName());
    EXPECT_FALSE(light->hasName());
    EXPECT_EQ(faults(scene), "");
}

// One light node is the child of two transforms. Each use gets its own transform and shape under
// its parent, and each needs its own pair of connections by full path, because the short name Lamp
// occurs twice.
TEST(CameraLightTest, SharedLightShinesFromEachPlaceItIsUsed)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* left = nodes.make<VrmlNodeTransform>("Left");
    auto* right = nodes.make<VrmlNodeTransform>("Right");
    auto* light = nodes.make<VrmlNodePointLight>("Lamp");
    setChildren(root, {left, right});
    setChildren(left, {light});
    setChildren(right, {light});

    const std::string scene = convert(root).scene;
    for (const char* parent : {"|root|Left", "|root|Right"}) {
        const std::string path = std::string(parent) + "|Lamp";
        EXPECT_NE(scene.find("connectAttr \"" + path + "|LampShape.ltd\" \":lightList1.l\" -na;\n"), std::string::npos);
        EXPECT_NE(scene.find("connectAttr \"" + path + ".iog\" \":defaultLightSet.dsm\" -na;\n"), std::string::npos);
    }
    EXPECT_EQ(faults(scene), "");
}

TEST(CameraLightTest, SwitchChoosingACameraOrLightConvertsItInTheSwitchsPlace)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* lightSwitch = nodes.make<VrmlNodeSwitch>("Sw");
    auto* viewSwitch = nodes.make<VrmlNodeSwitch>("Views");
    setNodeList(lightSwitch, "choice", {nodes.make<VrmlNodeGroup>("Dark"), nodes.make<VrmlNodePointLight>("Lit")});
    // Choices count from 0, so 1 selects Lit and leaves out Dark.
    lightSwitch->setField("whichChoice", VrmlSFInt(1));
    setNodeList(viewSwitch, "choice", {nodes.make<VrmlNodeViewpoint>("Near")});
    viewSwitch->setField("whichChoice", VrmlSFInt(0));
    setChildren(root, {lightSwitch, viewSwitch});

    const std::string scene = convert(root).scene;
    // The path has no level for the switch: the chosen light sits directly below root, where the
    // switch was.
    EXPECT_NE(scene.find("createNode pointLight -n \"LitShape\" -p \"|root|Lit\";\n"), std::string::npos) << scene;
    EXPECT_NE(scene.find("createNode camera -n \"NearShape\" -p \"|root|Near\";\n"), std::string::npos) << scene;
    EXPECT_EQ(faults(scene), "");
}

// Converts the same world twice, first with notes off and then with them on. Both viewpoints have
// an unusable field of view (-1 is below 0, 4 is above pi) and each light kind occurs twice, yet
// each note is expected once, in the order the nodes first give rise to it.
TEST(CameraLightTest, WarnsOncePerKindOnlyWithW)
{
    Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* described = nodes.make<VrmlNodeViewpoint>("A");
    described->setField("description", VrmlSFString("Entrance"));
    described->setField("fieldOfView", VrmlSFFloat(-1));
    auto* plain = nodes.make<VrmlNodeViewpoint>("B");
    plain->setField("fieldOfView", VrmlSFFloat(4));
    setChildren(root, {described, plain, nodes.make<VrmlNodeDirLight>(), nodes.make<VrmlNodePointLight>(),
                       nodes.make<VrmlNodeSpotLight>(), nodes.make<VrmlNodeDirLight>(), nodes.make<VrmlNodePointLight>(),
                       nodes.make<VrmlNodeSpotLight>()});

    EXPECT_EQ(convert(root).diagnostics, "");
    ConvertOptions options;
    options.showWarnings = true;
    const Conversion result = convert(root, options);
    EXPECT_EQ(result.diagnostics,
              "Sorry, a Viewpoint fieldOfView outside 0 to pi is written as the default 0.785398\n"
              "Sorry, Viewpoint descriptions are not supported\n"
              "Sorry, DirectionalLight ambientIntensity is not supported, and a DirectionalLight lights the "
              "whole scene, not only its siblings\n"
              "Sorry, PointLight ambientIntensity and radius are not supported\n"
              "Sorry, SpotLight ambientIntensity and radius are not supported\n");
    // The default field of view stands in for the unusable ones: 12 / tan(0.785398 / 2).
    EXPECT_NE(result.scene.find("createNode camera -n \"BShape\" -p \"|root|B\";\n\tsetAttr \".fl\" 28.970569;\n"),
              std::string::npos)
        << result.scene;
}

}  // namespace
