// Light conversion: DirectionalLight, PointLight and SpotLight become light shapes under
// transforms that place them (location) and turn them (the light's -Z onto its direction).
// A light shines in the package only when its shape is on the light list and its transform
// in the default light set, so both connections follow each light. VRML's ambientIntensity
// and radius, and a DirectionalLight's reach limited to its siblings, have no counterpart.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/Lights.h"
#include "writer/LookRotation.h"
#include "writer/NameRegistry.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

bool isNearZero(float v) { return std::fabs(static_cast<double>(v)) <= 1e-7; }

// Decay from VRML attenuation (constant, linear, quadratic): the highest term in use.
int decayFor(const VrmlSFVec3f& attenuation)
{
    if (!isNearZero(attenuation.z())) return 2;
    if (!isNearZero(attenuation.y())) return 1;
    return 0;
}

// A SpotLight angle within its meaning, 0 to pi/2 (so the cone, twice the angle, lies
// within 0 to pi); `clamped` is set when the value lay outside.
double spotAngle(float value, bool& clamped)
{
    // pi/2 as the nearest float: a world that writes pi/2 gets a float just above it.
    constexpr double kRightAngle = static_cast<double>(static_cast<float>(1.5707963267948966));
    const double angle = value;
    if (angle >= 0.0 && angle <= kRightAngle) return angle;
    clamped = true;
    return angle > kRightAngle ? kRightAngle : 0.0;
}

}  // namespace

void SceneWriter::convertLight(VrmlNode* node, const std::string& parentPath, int parentId)
{
    VrmlNodeLight* light = node != nullptr ? node->asLight() : nullptr;
    if (light == nullptr) return;
    VrmlNodeDirLight* directional = node->asDirLight();
    VrmlNodePointLight* point = node->asPointLight();
    VrmlNodeSpotLight* spot = node->asSpotLight();
    if (directional == nullptr && point == nullptr && spot == nullptr) return;

    std::string_view kind = directional != nullptr ? "DirectionalLight" : point != nullptr ? "PointLight" : "SpotLight";
    logNode(node, kind);
    if (verbose()) diag("\n");

    const float* location = point != nullptr ? point->getLocation().get()
                            : spot != nullptr ? spot->getLocation().get()
                                              : nullptr;
    const float* direction = directional != nullptr ? directional->getDirection().get()
                             : spot != nullptr ? spot->getDirection().get()
                                               : nullptr;
    float rotation[4];
    if (direction != nullptr) {
        const AxisAngle turn = lookRotation(direction[0], direction[1], direction[2]);
        rotation[0] = turn.x;
        rotation[1] = turn.y;
        rotation[2] = turn.z;
        rotation[3] = turn.angle;
    }

    int transformId = NameRegistry::kNoParent;
    const std::string name = names_.claimChild(parentId, placedNodeName(node), transformId);
    const std::string path = writePlacingTransform(name, parentPath, location, direction != nullptr ? rotation : nullptr);
    if (!light->getOn()) out_.text("\tsetAttr \".v\" no;\n");

    const std::string_view shapeType = directional != nullptr ? "directionalLight" : point != nullptr ? "pointLight" : "spotLight";
    int shapeId = NameRegistry::kNoParent;
    const std::string shapeName = names_.claimChild(transformId, name + "Shape", shapeId);
    const std::string shapePath = path + "|" + shapeName;
    out_.put("createNode ", shapeType, " -n \"", shapeName, "\" -p \"", path, "\";\n");
    const float* colour = light->getColor();
    out_.put("\tsetAttr \".cl\" -type \"float3\" ", colour[0], ' ', colour[1], ' ', colour[2], ";\n");
    out_.put("\tsetAttr \".in\" ", light->getIntensity(), ";\n");
    if (point != nullptr) out_.put("\tsetAttr \".de\" ", decayFor(point->getAttenuation()), ";\n");
    if (spot != nullptr) {
        out_.put("\tsetAttr \".de\" ", decayFor(spot->getAttenuation()), ";\n");
        // Full intensity inside beamWidth, falling to nothing at cutOffAngle: the cone is the
        // full-intensity part (a whole angle), the penumbra widens it by the fall-off.
        bool clamped = false;
        const double beam = spotAngle(spot->getBeamWidth(), clamped);
        const double cutOff = spotAngle(spot->getCutOffAngle(), clamped);
        if (clamped && options_.showWarnings)
            diag("Warning: SpotLight " + name + ": beamWidth " + std::to_string(spot->getBeamWidth()) +
                 " or cutOffAngle " + std::to_string(spot->getCutOffAngle()) +
                 " out of range (0 to pi/2); clamped to it\n");
        out_.put("\tsetAttr \".ca\" ", 2.0 * std::min(beam, cutOff) * options_.angleFactor, ";\n");
        if (cutOff > beam) out_.put("\tsetAttr \".pa\" ", (cutOff - beam) * options_.angleFactor, ";\n");
    }
    // Full paths: the bare names of cameras and lights need not be unique in the scene.
    out_.put("connectAttr \"", shapePath, ".ltd\" \":lightList1.l\" -na;\n");
    out_.put("connectAttr \"", path, ".iog\" \":defaultLightSet.dsm\" -na;\n");

    if (directional != nullptr) {
        warnOnce(warnedDirectionalLights_, "Sorry, DirectionalLight ambientIntensity is not supported, and a "
                                           "DirectionalLight lights the whole scene, not only its siblings");
    } else if (point != nullptr) {
        warnOnce(warnedPointLights_, "Sorry, PointLight ambientIntensity and radius are not supported");
    } else {
        warnOnce(warnedSpotLights_, "Sorry, SpotLight ambientIntensity and radius are not supported");
    }
}

}  // namespace vr2tarn
