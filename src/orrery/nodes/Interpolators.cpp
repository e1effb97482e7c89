#include "orrery/nodes/Interpolators.h"

#include "orrery/node/System.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/nodes/InterpolationMath.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using interpolation::KeyPosition;

// The event handling every interpolator shares. A valid set_fraction yields its
// fraction; any other event is handled as for any node (and leaves the node
// unchanged), and a set_fraction that carries no SFFloat is reported.
std::optional<float> receivedFraction(VrmlNodeChild& node, double timeStamp, const char* eventName,
                                      const VrmlField* value)
{
    if (std::strcmp(eventName, "set_fraction") != 0) {
        node.VrmlNodeChild::eventIn(timeStamp, eventName, value);
        node.clearChanged();
        return std::nullopt;
    }
    const VrmlSFFloat* fraction = value ? value->asSFFloat() : nullptr;
    if (!fraction) {
        systemServices->error("Invalid type for %s eventIn %s (expected SFFloat).\n",
                              node.typeName(), eventName);
        return std::nullopt;
    }
    return fraction->get();
}

// A value of `width` floats for the fraction, from a list of such values, one per
// key. False when there is nothing to compute from: no keys, or fewer values than keys.
template <class Blend> bool interpolateValue(const VrmlMFFloat& key, const float* values,
                                             std::size_t valueCount, std::size_t width,
                                             float fraction, float* out, Blend blend)
{
    const std::size_t n = key.size();
    if (n == 0 || valueCount < n) return false;
    const KeyPosition where = interpolation::locate(key.get(), n, fraction);
    switch (where.kind) {
    case KeyPosition::Before: std::copy_n(values, width, out); break;
    case KeyPosition::After: std::copy_n(values + (n - 1) * width, width, out); break;
    case KeyPosition::Between:
        blend(values + where.index * width, values + (where.index + 1) * width, where.t, out);
        break;
    case KeyPosition::None: break;  // the previous value stands
    }
    return true;
}

// A list of vectors for the fraction: each key owns an equal share of the values
// (the remainder of an uneven division is ignored), blended vector by vector.
template <class Blend> bool interpolateList(const VrmlMFFloat& key, const VrmlMFVec3f& values,
                                            float fraction, VrmlMFVec3f& out, Blend blend)
{
    const std::size_t n = key.size();
    if (n == 0) return false;
    const std::size_t perKey = values.size() / n;
    const KeyPosition where = interpolation::locate(key.get(), n, fraction);
    if (where.kind == KeyPosition::None) return true;  // the previous list stands

    const float* all = values.get();
    std::vector<float> result(perKey * 3);
    auto vectorsOf = [&](std::size_t keyIndex) { return all + keyIndex * perKey * 3; };
    switch (where.kind) {
    case KeyPosition::Before: std::copy_n(vectorsOf(0), result.size(), result.data()); break;
    case KeyPosition::After: std::copy_n(vectorsOf(n - 1), result.size(), result.data()); break;
    default:
        for (std::size_t j = 0; j < perKey; ++j) {
            blend(vectorsOf(where.index) + j * 3, vectorsOf(where.index + 1) + j * 3, where.t,
                  result.data() + j * 3);
        }
        break;
    }
    out.set(std::move(result));
    return true;
}

template <std::size_t Width> void blendLinear(const float* a, const float* b, float t, float* out)
{
    interpolation::lerp(a, b, Width, t, out);
}

}  // namespace

// The members every interpolator class defines the same way: its interface table
// (set_fraction, key, keyValue, value_changed), declaration, creator, copy,
// table-driven setField and printFields, and the set_fraction handling around
// the class's own interpolate().
#define ORRERY_INTERPOLATOR_COMMON(Class, TypeName)                                                \
    const VrmlFieldTable& Class::fieldTable()                                                      \
    {                                                                                              \
        using Self = Class;                                                                        \
        using R = VrmlPrintRule;                                                                   \
        static const VrmlFieldDesc descs[] = {                                                     \
            vrmlEventIn("set_fraction", VrmlField::SFFLOAT),                                       \
            vrmlExposedField<&Self::key_>("key", R::notEmpty()),                                   \
            vrmlExposedField<&Self::keyValue_>("keyValue", R::notEmpty()),                         \
            vrmlEventOutMember<&Self::value_>("value_changed"),                                    \
        };                                                                                         \
        static const VrmlFieldTable table(descs);                                                  \
        return table;                                                                              \
    }                                                                                              \
    VrmlNodeDecl* Class::declareType(VrmlNodeDecl* decl)                                           \
    {                                                                                              \
        static VrmlNodeDecl* own = nullptr;                                                        \
        return declareBuiltIn(own, decl, TypeName, &newInstance, &VrmlNodeChild::declareType,      \
                              fieldTable());                                                       \
    }                                                                                              \
    VrmlNode* Class::newInstance(VrmlScene* scene) { return new Class(scene); }                    \
    Class::Class(VrmlScene* scene)                                                                 \
        : VrmlNodeChild(scene)                                                                     \
    {                                                                                              \
    }                                                                                              \
    VrmlNodeDecl* Class::nodeDecl() const { return declareType(nullptr); }                         \
    VrmlNode* Class::cloneSelf() const { return new Class(*this); }                                \
    void Class::setField(const char* fieldName, const VrmlField& value)                            \
    {                                                                                              \
        if (!fieldTable().setField(*this, fieldName, value))                                       \
            VrmlNodeChild::setField(fieldName, value);                                             \
    }                                                                                              \
    std::ostream& Class::printFields(std::ostream& out, int indent) const                          \
    {                                                                                              \
        fieldTable().printFields(*this, out, indent);                                              \
        return out;                                                                                \
    }                                                                                              \
    void Class::eventIn(double timeStamp, const char* eventName, const VrmlField* value)           \
    {                                                                                              \
        const std::optional<float> fraction =                                                      \
            receivedFraction(*this, timeStamp, eventName, value);                                  \
        if (fraction && interpolate(*fraction)) emitEvent(timeStamp, "value_changed", value_);     \
    }

ORRERY_INTERPOLATOR_COMMON(VrmlNodeColorInt, "ColorInterpolator")
ORRERY_INTERPOLATOR_COMMON(VrmlNodeCoordinateInt, "CoordinateInterpolator")
ORRERY_INTERPOLATOR_COMMON(VrmlNodeNormalInt, "NormalInterpolator")
ORRERY_INTERPOLATOR_COMMON(VrmlNodeOrientationInt, "OrientationInterpolator")
ORRERY_INTERPOLATOR_COMMON(VrmlNodePositionInt, "PositionInterpolator")
ORRERY_INTERPOLATOR_COMMON(VrmlNodeScalarInt, "ScalarInterpolator")

#undef ORRERY_INTERPOLATOR_COMMON

bool VrmlNodeColorInt::interpolate(float fraction)
{
    return interpolateValue(key_, keyValue_.get(), keyValue_.size(), 3, fraction, value_.get(),
                            &interpolation::blendColor);
}

bool VrmlNodeCoordinateInt::interpolate(float fraction)
{
    return interpolateList(key_, keyValue_, fraction, value_, &blendLinear<3>);
}

bool VrmlNodeNormalInt::interpolate(float fraction)
{
    return interpolateList(key_, keyValue_, fraction, value_, &interpolation::slerpNormal);
}

bool VrmlNodeOrientationInt::interpolate(float fraction)
{
    return interpolateValue(key_, keyValue_.get(), keyValue_.size(), 4, fraction, value_.get(),
                            &interpolation::blendOrientation);
}

bool VrmlNodePositionInt::interpolate(float fraction)
{
    return interpolateValue(key_, keyValue_.get(), keyValue_.size(), 3, fraction, value_.get(),
                            &blendLinear<3>);
}

bool VrmlNodeScalarInt::interpolate(float fraction)
{
    float result = value_.get();
    const bool computed = interpolateValue(key_, keyValue_.get(), keyValue_.size(), 1, fraction,
                                           &result, &blendLinear<1>);
    value_.set(result);
    return computed;
}
