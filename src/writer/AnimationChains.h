// The animations of a loaded world that the scene file can carry: a TimeSensor whose
// fraction_changed drives an interpolator's set_fraction, whose value_changed drives a
// Transform's translation, rotation or scale, or a Material's diffuse colour, emissive
// colour or transparency. Routes are followed the way the node model delivers events, so
// routes into PROTO instances reach the copied body nodes they are connected to.
#pragma once
#include <string>
#include <vector>

namespace orrery {
class VrmlNode;
class VrmlNodeColorInt;
class VrmlNodeMaterial;
class VrmlNodeTimeSensor;
class VrmlNodeTransform;
}  // namespace orrery

namespace vr2tarn {
using namespace orrery;

// The field of the target that a chain drives.
enum class AnimatedField { Translation, Rotation, Scale, DiffuseColor, EmissiveColor, Transparency };

struct AnimationChain {
    VrmlNodeTimeSensor* sensor = nullptr;
    VrmlNode* interpolator = nullptr;           // a Position, Orientation, Color or Scalar interpolator
    VrmlNodeTransform* transform = nullptr;     // the target: a Transform ...
    VrmlNodeMaterial* material = nullptr;       // ... or a Material
    AnimatedField field = AnimatedField::Translation;
    bool startDriven = false;  // routes from a sensor or Script set the sensor's startTime
};

struct AnimationChains {
    // One chain per driven target field, in the order of the sensors and their routes.
    std::vector<AnimationChain> chains;
    // One text per kind of animation that is not converted, each once, in the order met.
    std::vector<std::string> unconverted;
};

// Follows the routes of the given TimeSensors (the scene's list: every sensor of the world,
// of its Inline files and of its PROTO instances). Disabled sensors are left out.
AnimationChains findAnimationChains(const std::vector<VrmlNode*>& timeSensors);

// The node as a ColorInterpolator, or null (the node base has no query of its own for it).
VrmlNodeColorInt* asColorInterpolator(VrmlNode* node);

}  // namespace vr2tarn
