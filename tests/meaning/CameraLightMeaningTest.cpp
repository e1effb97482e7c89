// Cameras and lights checked by meaning: the scene file is read back with the independent
// reader and every camera's and light's world position, direction, up vector, angle of view,
// colour, intensity, decay and cone are compared with the VRML world computed here from
// VRML97's own definitions, under nested Transforms, in degrees and in radians.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace {

using ta::Mat4;
using ta::Vec3;

// A default-built value leaves points unturned and unscaled. The angle is in radians, the unit
// VRML97 uses for rotations.
struct VrmlTransform {
    Vec3 translation;
    Vec3 axis{0, 0, 1};
    double angle = 0;
    Vec3 scale{1, 1, 1};
    Vec3 center;
};

// VRML97: p' = T * C * R * S * -C * p (scaleOrientation left at its default).
Mat4 matrixOf(const VrmlTransform& t)
{
    // The rightmost factor acts first: a point is taken relative to the center, scaled, turned,
    // put back and then translated. The center itself therefore only moves by the translation:
    // with translation (-4, 0, 1) and center (1, 0, 0), the point (1, 0, 0) lands on (-3, 0, 1).
    return Mat4::translation(t.translation) * Mat4::translation(t.center) * Mat4::axisAngle(t.axis, t.angle) *
           Mat4::scaling(t.scale) * Mat4::translation(-1.0 * t.center);
}

std::string text(Vec3 v)
{
    // std::to_string writes six decimals, so a table value with more digits would reach the
    // converter rounded while the expectation keeps the full number.
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// Divides by the length, so a zero vector must not be passed in.
Vec3 unit(Vec3 v) { return (1.0 / ta::length(v)) * v; }

void expectNear(Vec3 actual, Vec3 expected, const char* what)
{
    // Relative to the expected length but never below 2e-5: a position 10 units out may be off by
    // 2e-4 per coordinate, a unit direction by 2e-5.
    const double tolerance = 2e-5 * std::max(1.0, ta::length(expected));
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct ViewpointCase {
    const char* name;
    Vec3 position;
    Vec3 axis;
    double angle;
    // In radians, like every angle in these tables.
    double fieldOfView;
};

// Entries a node type has no field for, such as a PointLight's direction, are fillers: they are
// neither written to the world nor checked.
struct LightCase {
    const char* name;
    const char* type;  // VRML node type
    Vec3 location;
    Vec3 direction;
    Vec3 colour;
    double intensity;
    Vec3 attenuation;
    double beamWidth, cutOffAngle;
    bool on;
};

// The order matters, because the test pairs cameras with these rows by index.
const ViewpointCase kViewpoints[] = {
    {"V", {1, -2, 5}, {0.3, 1, -0.2}, 0.9, 0.5},
    {"Level", {0, 0, 10}, {0, 0, 1}, 0, 0.785398},
    {"Tilted", {-3, 4, 0}, {1, 0, 0}, -1.2, 1.4},
};

// Also paired by index. Between them the rows cover each leading attenuation term, a beam narrower
// and one wider than its cut-off, directions straight along the y axis, and a light that is
// switched off.
const LightCase kLights[] = {
    {"D", "DirectionalLight", {}, {1, -1, -1}, {1, 0.9, 0.8}, 0.7, {1, 0, 0}, 0, 0, true},
    {"Up", "DirectionalLight", {}, {0, 1, 0}, {1, 1, 1}, 1, {1, 0, 0}, 0, 0, true},
    {"Down", "SpotLight", {1, 1, 1}, {0, -3, 0}, {1, 1, 1}, 1, {0, 1, 0}, 0.2, 0.6, true},
    {"P", "PointLight", {-1, 2, 0.5}, {}, {0.2, 0.4, 0.6}, 0.3, {0, 0, 2}, 0, 0, true},
    {"S", "SpotLight", {0, 1, 0}, {-2, 0.5, 1}, {1, 0, 0}, 0.5, {1, 0, 0}, 0.9, 0.4, false},
};

// Writes only the fields the node type has, and leaves "on" out for a lit light so that its VRML97
// default of TRUE applies.
std::string lightText(const LightCase& l)
{
    std::string node = "DEF " + std::string(l.name) + " " + l.type + " { color " + text(l.colour) +
                       " intensity " + std::to_string(l.intensity) + (l.on ? "" : " on FALSE");
    if (std::string(l.type) != "DirectionalLight") node += " location " + text(l.location) + " attenuation " + text(l.attenuation);
    if (std::string(l.type) != "PointLight") node += " direction " + text(l.direction);
    if (std::string(l.type) == "SpotLight")
        node += " beamWidth " + std::to_string(l.beamWidth) + " cutOffAngle " + std::to_string(l.cutOffAngle);
    return node + " }\n";
}

// The world: the Transforms nested in order, the Viewpoints and lights in the innermost.
std::string worldText(const std::vector<VrmlTransform>& chain)
{
    std::string world = "#VRML V2.0 utf8\n";
    // Each Transform is left open at "children [", so the next one nests inside it. The last loop
    // closes as many as were opened; an empty chain puts the nodes at the root.
    for (const VrmlTransform& t : chain)
        world += "Transform { translation " + text(t.translation) + " rotation " + text(t.axis) + " " +
                 std::to_string(t.angle) + " scale " + text(t.scale) + " center " + text(t.center) + " children [\n";
    for (const ViewpointCase& v : kViewpoints)
        world += "DEF " + std::string(v.name) + " Viewpoint { position " + text(v.position) + " orientation " +
                 text(v.axis) + " " + std::to_string(v.angle) + " fieldOfView " + std::to_string(v.fieldOfView) + " }\n";
    for (const LightCase& l : kLights) world += lightText(l);
    for (std::size_t i = 0; i < chain.size(); ++i) world += "] }\n";
    return world;
}

// The label becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
struct ChainCase {
    const char* label;
    std::vector<VrmlTransform> chain;
};

class CameraLightMeaning : public testing::TestWithParam<std::tuple<ChainCase, const char*>> {};

TEST_P(CameraLightMeaning, CamerasAndLightsStandLookAndShineAsInTheWorld)
{
    const auto& [chainCase, arguments] = GetParam();
    const ta::ConverterResult run = ta::runConverter(worldText(chainCase.chain), arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    const ta::Scene scene(run.scene);
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();

    // Outermost first: for a chain A, B this gives A * B, which applies the inner B to a point
    // before A.
    Mat4 world = Mat4::identity();
    for (const VrmlTransform& t : chainCase.chain) world = world * matrixOf(t);

    const std::vector<ta::Camera> cameras = scene.cameras();
    // Must stop the test on a mismatch, since the loop indexes kViewpoints by camera number.
    ASSERT_EQ(cameras.size(), std::size(kViewpoints));
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const ViewpointCase& v = kViewpoints[i];
        SCOPED_TRACE(v.name);
        EXPECT_EQ(cameras[i].shape->name, std::string(v.name) + "Shape");
        // A Viewpoint turns about its own position, so the orientation acts before the
        // translation. Unturned, it looks along -z with +y up. Both axes go through the matrix
        // separately and are only normalised, so under uneven scaling they need not stay
        // perpendicular.
        const Mat4 view = world * Mat4::translation(v.position) * Mat4::axisAngle(v.axis, v.angle);
        expectNear(cameras[i].position, view.point({0, 0, 0}), "position");
        expectNear(cameras[i].viewDirection, unit(view.vector({0, 0, -1})), "viewing direction");
        expectNear(cameras[i].up, unit(view.vector({0, 1, 0})), "up");
        // The expectation stays in radians for both argument sets.
        EXPECT_NEAR(cameras[i].verticalAngle, v.fieldOfView, 1e-5);
    }

    const std::vector<ta::Light> lights = scene.lights();
    ASSERT_EQ(lights.size(), std::size(kLights));
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightCase& l = kLights[i];
        const std::string type(l.type);
        SCOPED_TRACE(l.name);
        const ta::Light& light = lights[i];
        EXPECT_EQ(light.shape->type, type == "DirectionalLight" ? "directionalLight"
                                     : type == "PointLight"     ? "pointLight"
                                                                : "spotLight");
        if (type != "DirectionalLight") expectNear(light.position, world.point(l.location), "location");
        // A PointLight is skipped because its direction is the zero vector, which unit cannot
        // take.
        if (type != "PointLight") expectNear(light.direction, unit(world.vector(l.direction)), "direction");
        expectNear(light.colour, l.colour, "colour");
        EXPECT_NEAR(light.intensity, l.intensity, 1e-6);
        EXPECT_EQ(light.visible, l.on);
        EXPECT_TRUE(light.onLightList && light.inDefaultLightSet);
        if (type == "DirectionalLight") continue;
        // The highest non-zero attenuation term decides: (0, 0, 2) gives 2, (0, 1, 0) gives 1 and
        // (1, 0, 0) gives 0.
        EXPECT_EQ(light.decay, l.attenuation.z != 0 ? 2 : l.attenuation.y != 0 ? 1 : 0);
        if (type != "SpotLight") continue;
        // VRML97 measures both angles from the axis, while the cone angle spans the full width,
        // hence the factor 2. "Down" (0.2, 0.6) expects cone 0.4 and penumbra 0.4; "S" (0.9, 0.4)
        // expects 0.8 and 0, as a beam wider than the cut-off leaves no falloff.
        EXPECT_NEAR(light.coneAngle, 2 * std::min(l.beamWidth, l.cutOffAngle), 1e-5);
        EXPECT_NEAR(light.penumbraAngle, std::max(0.0, l.cutOffAngle - l.beamWidth), 1e-5);
    }
}

// "Nested" puts an uneven scale about an off-origin center outside a second rotation, so a wrong
// multiplication order shows up in the results.
const ChainCase kChains[] = {
    {"AtTheRoot", {}},
    {"TurnedScaledMoved", {{{1, 2, 3}, {0, 1, 0}, 0.7, {2, 2, 2}, {}}}},
    {"Nested", {{{-4, 0, 1}, {1, 1, 0}, 1.1, {1, 2, 0.5}, {1, 0, 0}}, {{0, 3, 0}, {0, 0, 1}, -2.5, {3, 3, 3}, {}}}},
};

INSTANTIATE_TEST_SUITE_P(Worlds, CameraLightMeaning,
                         testing::Combine(testing::ValuesIn(kChains), testing::Values("", "-a radian")),
                         [](const auto& info) {
                             // Every chain runs with both argument sets, so the suffix keeps the
                             // names apart, as in NestedDegrees and NestedRadians.
                             return std::string(std::get<0>(info.param).label) +
                                    (std::string(std::get<1>(info.param)).empty() ? "Degrees" : "Radians");
                         });

}  // namespace
