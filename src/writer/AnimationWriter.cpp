// Animation curves: each chain (TimeSensor -> interpolator -> Transform or Material field)
// becomes three curves sampled over one cycle, connected to the attributes of the node the
// target was written as. A target written more than once (USE) connects the same curves.
#include <cmath>
#include <string>
#include <utility>

#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "writer/AnimationSampler.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// How one animated field is written: curve type, the attribute names (long names for the
// curve's own name, the plugs it drives) and the factor applied to the sampled values.
struct ChannelNames {
    // Node type for `createNode`: of the fields below, translation uses animCurveTL, rotation
    // animCurveTA, and the rest animCurveTU.
    const char* curveType;
    const char* longNames[3];
    const char* plugs[3];
    // True for rotation alone: its sampled values are radians and get multiplied by
    // `options_.angleFactor`, while the other fields are written with factor 1.
    bool isAngle;
};

ChannelNames channelNames(AnimatedField field)
{
    switch (field) {
    case AnimatedField::Translation:
        return {"animCurveTL", {"translateX", "translateY", "translateZ"}, {"tx", "ty", "tz"}, false};
    case AnimatedField::Rotation:
        return {"animCurveTA", {"rotateX", "rotateY", "rotateZ"}, {"rx", "ry", "rz"}, true};
    case AnimatedField::Scale:
        return {"animCurveTU", {"scaleX", "scaleY", "scaleZ"}, {"sx", "sy", "sz"}, false};
    case AnimatedField::DiffuseColor:
        return {"animCurveTU", {"colorR", "colorG", "colorB"}, {"colorR", "colorG", "colorB"}, false};
    case AnimatedField::EmissiveColor:
        return {"animCurveTU",
                {"incandescenceR", "incandescenceG", "incandescenceB"},
                {"incandescenceR", "incandescenceG", "incandescenceB"},
                false};
    // A single number in VRML but three plugs here; the sampler repeats the value in all three
    // components, so the three curves carry equal keys.
    case AnimatedField::Transparency:
        return {"animCurveTU",
                {"transparencyR", "transparencyG", "transparencyB"},
                {"transparencyR", "transparencyG", "transparencyB"},
                false};
    }
    return {};
}

// The package's infinity modes: hold the end value, or repeat the cycle.
constexpr int kInfinityConstant = 0;
constexpr int kInfinityCycle = 3;

}  // namespace

// Takes over the chains and indexes them by target node. Positions in `animationChains_` serve as
// identities from here on: `animationsByTarget_` stores them and `writeChainCurves` keys its
// finished curves by them, so the vector must not be reordered or resized while the scene is being
// written.
void SceneWriter::setAnimations(AnimationChains animations)
{
    animationChains_ = std::move(animations.chains);
    animationsByTarget_.clear();
    for (std::size_t i = 0; i < animationChains_.size(); ++i) {
        const AnimationChain& chain = animationChains_[i];
        // Both kinds of target are keyed by their VrmlNode base pointer, the same conversion that
        // the lookups by `&transform` and `&material` go through.
        const VrmlNode* target = chain.transform != nullptr ? static_cast<const VrmlNode*>(chain.transform)
                                                            : static_cast<const VrmlNode*>(chain.material);
        animationsByTarget_[target].push_back(i);
    }
    for (const std::string& text : animations.unconverted) warnOnce(text);
    for (const AnimationChain& chain : animationChains_) {
        if (chain.sensor->runFromLoad(chain.startDriven).idleAtLoad)
            warnOnce(std::string("TimeSensor \"") + chain.sensor->name() +
                     "\" waits for an event to start it; its animations are converted as if it started at load");
    }
}

void SceneWriter::warnOnce(const std::string& text)
{
    // The text itself is the key, so two messages that differ only in a sensor's name are both
    // printed. With warnings off, the test short-circuits and nothing is recorded.
    if (!options_.showWarnings || !warned_.insert(text).second) return;
    diag(text + "\n");
}

std::string SceneWriter::uniqueCurveName(const std::string& base)
{
    return names_.claimUnique(base);
}

// Looks at the chains only, not at whether curves were written: a rotation chain whose sampling
// gives no keys still counts.
bool SceneWriter::isRotationAnimated(const VrmlNodeTransform& transform) const
{
    auto found = animationsByTarget_.find(&transform);
    if (found == animationsByTarget_.end()) return false;
    for (std::size_t index : found->second)
        if (animationChains_[index].field == AnimatedField::Rotation) return true;
    return false;
}

// Connects the curves of each chain aimed at this transform. `writtenName` is the stem of new
// curve names, `path` the node whose plugs are driven. A non-null `scaleFrame` is a rotation
// multiplied onto every sampled rotation; translation and scale chains ignore it.
void SceneWriter::writeTransformAnimation(VrmlNodeTransform& transform, const std::string& writtenName,
                                          const std::string& path, const RotationMatrix* scaleFrame)
{
    auto found = animationsByTarget_.find(&transform);
    if (found == animationsByTarget_.end()) return;
    // A scale along turned axes (scaleOrientation) is no per-axis scale: its curves would
    // scale along the wrong axes.
    const VrmlSFRotation& scaleOrientation = transform.getScaleOrientation();
    // The half-angle sine treats whole turns as no turn: 6.2831855 gives about 9e-8, below the
    // limit, while a quarter turn gives 0.707. An all-zero axis names no direction and counts as
    // unturned too.
    const bool turnedScale = std::fabs(std::sin(0.5 * scaleOrientation.angle())) > 1e-7 &&
                             (scaleOrientation.x() != 0 || scaleOrientation.y() != 0 || scaleOrientation.z() != 0);
    Quaternion after;
    if (scaleFrame != nullptr) after = quaternionFromMatrix(*scaleFrame);
    for (std::size_t index : found->second) {
        const AnimationChain& chain = animationChains_[index];
        if (chain.field == AnimatedField::Scale && turnedScale) {
            warnOnce("Sorry, scale animations of Transforms with a scaleOrientation are not converted");
            continue;
        }
        // For a rotation chain this picks the scale, which goes unused because `ownRotation` is
        // passed instead.
        const VrmlSFVec3f& own = chain.field == AnimatedField::Translation ? transform.getTranslation()
                                                                           : transform.getScale();
        const float ownVector[3] = {own.x(), own.y(), own.z()};
        const VrmlSFRotation& rotation = transform.getRotation();
        const float ownRotation[4] = {rotation.x(), rotation.y(), rotation.z(), rotation.angle()};
        const bool isRotation = chain.field == AnimatedField::Rotation;
        writeChainCurves(chain, writtenName, path, isRotation ? ownRotation : ownVector,
                         isRotation && scaleFrame != nullptr ? &after : nullptr);
    }
}

// The shader name serves both as the stem of the curve names and as the node whose plugs are
// driven.
void SceneWriter::writeMaterialAnimation(VrmlNodeMaterial& material, const std::string& shaderName, bool textured)
{
    auto found = animationsByTarget_.find(&material);
    if (found == animationsByTarget_.end()) return;
    for (std::size_t index : found->second) {
        const AnimationChain& chain = animationChains_[index];
        if (textured && chain.field == AnimatedField::DiffuseColor) {
            // The texture drives the shader's colour; a curve cannot drive it as well.
            warnOnce("Sorry, diffuse colour animations of textured materials are not converted");
            continue;
        }
        // For a transparency chain this falls to the emissive colour, which is then not passed on.
        const VrmlSFColor& color =
            chain.field == AnimatedField::DiffuseColor ? material.getDiffuseColor() : material.getEmissiveColor();
        const float ownColor[3] = {color.r(), color.g(), color.b()};
        const float ownTransparency[1] = {material.getTransparency()};
        writeChainCurves(chain, shaderName, shaderName,
                         chain.field == AnimatedField::Transparency ? ownTransparency : ownColor);
    }
}

// A value printed with six decimals: anything that would print as "-0.000000" prints as 0.
static double withoutNegativeZero(double value)
{
    // The limit is half of the last printed digit: -0.0000004 becomes 0, while -0.0000006 stays
    // and prints as -0.000001. NaN fails the comparison and comes back unchanged.
    return std::fabs(value) < 5e-7 ? 0.0 : value;
}

// Creates the chain's three curves on the first call and connects them on every call. For a target
// written again, names, keys and hold value therefore remain those of the first call; only
// `targetRef` differs.
void SceneWriter::writeChainCurves(const AnimationChain& chain, const std::string& ownerName,
                                   const std::string& targetRef, const float* ownValue, const Quaternion* after)
{
    // The index comes from the address, so `chain` must be a reference into `animationChains_`; a
    // copy would give a meaningless index.
    const std::size_t index = static_cast<std::size_t>(&chain - animationChains_.data());
    const ChannelNames names = channelNames(chain.field);
    auto written = chainCurves_.find(index);
    if (written == chainCurves_.end()) {
        const AnimationTimeUnit unit = animationTimeUnit(options_.timeUnit);
        AnimationSamples ownSamples;
        const AnimationSamples* samples = &ownSamples;
        // Samples with a following rotation fit this transform alone and stay local. The others
        // depend on sensor, interpolator and field, so one sampling serves several targets driven
        // alike.
        if (after != nullptr) {
            ownSamples = sampleAnimation(chain, unit, after);
        } else {
            const auto key = std::make_tuple(static_cast<const VrmlNode*>(chain.sensor),
                                             static_cast<const VrmlNode*>(chain.interpolator), chain.field);
            auto shared = sharedSamples_.find(key);
            if (shared == sharedSamples_.end()) shared = sharedSamples_.emplace(key, sampleAnimation(chain, unit)).first;
            samples = &shared->second;
        }
        // Leaves before anything is created or connected; `front()` and `count - 1` below rely on
        // at least one key.
        if (samples->keys.empty()) return;
        if (samples->clamped)
            warnOnce(std::string("Values of ") + chain.interpolator->typeName() + " \"" + chain.interpolator->name() +
                     "\" out of range; clamped to the float range");
        if (samples->stopIgnored)
            warnOnce(std::string("Sorry, the stopTime of TimeSensor \"") + chain.sensor->name() +
                     "\" comes after too many cycles; its animations cycle for ever");
        AnimationKey hold;
        // Worked out per chain and kept out of the shared samples, because the value before the
        // start belongs to the target.
        const bool holds = keyBeforeStart(chain, ownValue, after, samples->keys.front(), hold);
        const std::size_t count = samples->keys.size() + (holds ? 1 : 0);
        const double factor = names.isAngle ? options_.angleFactor : 1.0;
        const int postInfinity = samples->cycles ? kInfinityCycle : kInfinityConstant;
        std::array<std::string, 3> curves;
        for (int c = 0; c < 3; ++c) {
            // The claimed name can differ from the requested one, so it is kept for the
            // `connectAttr` lines.
            curves[c] = uniqueCurveName(ownerName + "_" + names.longNames[c]);
            out_.put("createNode ", names.curveType, " -n \"", curves[c], "\";\n");
            out_.put("\tsetAttr \".pre\" ", kInfinityConstant, ";\n");
            out_.put("\tsetAttr \".pst\" ", postInfinity, ";\n");
            // The range is inclusive: five sampled keys and a hold key give a count of 6 and
            // `.ktv[0:5]`.
            out_.put("\tsetAttr -s ", count, " \".ktv[0:", count - 1, "]\"\n");
            for (std::size_t k = 0; k < count; ++k) {
                // With a hold key in front, the sampled keys move up by one: k = 0 is the hold, k
                // = 1 is sampled key 0.
                const AnimationKey& key = holds ? (k == 0 ? hold : samples->keys[k - 1]) : samples->keys[k];
                // The factor comes first, since scaling can bring a value below the printing limit
                // or lift it above.
                double value = withoutNegativeZero(key.value[c] * factor);
                if (!std::isfinite(value)) value = 0.0;  // a key value the input left undefined
                out_.put("\t\t", withoutNegativeZero(key.time), ' ', value, k + 1 < count ? "\n" : ";\n");
            }
        }
        written = chainCurves_.emplace(index, std::move(curves)).first;
    }
    // Runs for newly made and for reused curves alike, so each written instance of the target gets
    // its own three connections.
    for (int c = 0; c < 3; ++c)
        out_.put("connectAttr \"", written->second[c], ".o\" \"", targetRef, '.', names.plugs[c], "\";\n");
}

}  // namespace vr2tarn
