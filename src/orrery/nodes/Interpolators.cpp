/*
 * Turns an incoming set_fraction event into an outgoing value_changed event for six node classes.
 * The shared template eventIn extracts the fraction, calls the concrete class's interpolate
 * through a static cast, and emits value_ when that call returns true. Each interpolate picks one
 * of two helpers, one writing a single value of fixed width in place and one building a whole new
 * list, and passes it the blend function that suits its kind of value. The template bodies live
 * here, so the explicit instantiations supply them to other users of the header.
 */
#include "orrery/nodes/Interpolators.h"

#include "orrery/node/System.h"
#include "orrery/nodes/InterpolationMath.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

namespace orrery {

namespace {

using interpolation::KeyPosition;

// The event handling every interpolator shares. A valid set_fraction yields its
// fraction; any other event is handled as for any node (and leaves the node
// unchanged), and a set_fraction that carries no SFFloat is reported.
std::optional<float> receivedFraction(VrmlNodeChild& node, double timeStamp, const char* eventName,
                                      const VrmlField* value)
{
    if (std::strcmp(eventName, "set_fraction") != 0) {
        // The qualified call runs the VrmlNodeChild handler directly. An ordinary virtual call
        // would come back to the interpolator's own eventIn and recurse without end.
        node.VrmlNodeChild::eventIn(timeStamp, eventName, value);
        node.clearChanged();
        return std::nullopt;
    }
    // A missing value and a field of another type both end up as a null pointer here, so the same
    // error covers them.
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
    // Both counts are in whole values, not floats: three keys of width 3 need three values, which
    // is nine floats.
    if (n == 0 || valueCount < n) return false;
    const KeyPosition where = interpolation::locate(key.get(), n, fraction);
    switch (where.kind) {
    case KeyPosition::Before: std::copy_n(values, width, out); break;
    // The offset is counted from the keys, not from the end of the values: with 3 keys and width 4
    // the last value starts at float 8, and surplus values are ignored.
    case KeyPosition::After: std::copy_n(values + (n - 1) * width, width, out); break;
    case KeyPosition::Between:
        blend(values + where.index * width, values + (where.index + 1) * width, where.t, out);
        break;
    case KeyPosition::None: break;  // the previous value stands
    }
    // Also true for KeyPosition::None, where out was not written, so eventIn still sends
    // value_changed with the earlier value.
    return true;
}

// A list of vectors for the fraction: each key owns an equal share of the values
// (the remainder of an uneven division is ignored), blended vector by vector.
template <class Blend> bool interpolateList(const VrmlMFFloat& key, const VrmlMFVec3f& values,
                                            float fraction, VrmlMFVec3f& out, Blend blend)
{
    const std::size_t n = key.size();
    if (n == 0) return false;
    // Seven vectors over three keys give 2 per key and the seventh is not read. Fewer vectors than
    // keys give 0, so an empty list is stored and sent.
    const std::size_t perKey = values.size() / n;
    const KeyPosition where = interpolation::locate(key.get(), n, fraction);
    if (where.kind == KeyPosition::None) return true;  // the previous list stands

    const float* all = values.get();
    std::vector<float> result(perKey * 3);
    // Converts a key index to a float offset: with 2 vectors per key, key 1 starts at float 6.
    auto vectorsOf = [&](std::size_t keyIndex) { return all + keyIndex * perKey * 3; };
    switch (where.kind) {
    case KeyPosition::Before: std::copy_n(vectorsOf(0), result.size(), result.data()); break;
    case KeyPosition::After: std::copy_n(vectorsOf(n - 1), result.size(), result.data()); break;
    // KeyPosition::None has already returned above, so what remains is a position between two
    // keys.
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

// Fits lerp to the four-argument form in which the helpers call blend, with the component count
// fixed at compile time.
template <std::size_t Width> void blendLinear(const float* a, const float* b, float t, float* out)
{
    interpolation::lerp(a, b, Width, t, out);
}

}  // namespace

template <class Self, class KeyValues, class Value>
const VrmlFieldTable& VrmlNodeInterpolator<Self, KeyValues, Value>::fieldTable()
{
    using Base = VrmlNodeInterpolator<Self, KeyValues, Value>;
    using R = VrmlPrintRule;
    // Each instantiation has its own pair of statics, built on the first call. set_fraction names
    // no member because eventIn uses the fraction without storing it.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_fraction", VrmlField::SFFLOAT),
        vrmlExposedField<&Base::key_>("key", R::notEmpty()),
        vrmlExposedField<&Base::keyValue_>("keyValue", R::notEmpty()),
        vrmlEventOutMember<&Base::value_>("value_changed"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

template <class Self, class KeyValues, class Value>
void VrmlNodeInterpolator<Self, KeyValues, Value>::eventIn(double timeStamp, const char* eventName,
                                                           const VrmlField* value)
{
    const std::optional<float> fraction = receivedFraction(*this, timeStamp, eventName, value);
    // The test asks whether a fraction is present, not whether it is non-zero, so a fraction of
    // 0.0 is interpolated too.
    if (fraction && static_cast<Self*>(this)->interpolate(*fraction))
        this->emitEvent(timeStamp, "value_changed", value_);
}

// Other source files see only the declarations in the header, so a further interpolator class
// needs its own instantiation here to link.
template class VrmlNodeInterpolator<VrmlNodeColorInt, VrmlMFColor, VrmlSFColor>;
template class VrmlNodeInterpolator<VrmlNodeCoordinateInt, VrmlMFVec3f, VrmlMFVec3f>;
template class VrmlNodeInterpolator<VrmlNodeNormalInt, VrmlMFVec3f, VrmlMFVec3f>;
template class VrmlNodeInterpolator<VrmlNodeOrientationInt, VrmlMFRotation, VrmlSFRotation>;
template class VrmlNodeInterpolator<VrmlNodePositionInt, VrmlMFVec3f, VrmlSFVec3f>;
template class VrmlNodeInterpolator<VrmlNodeScalarInt, VrmlMFFloat, VrmlSFFloat>;

VrmlNodeColorInt::VrmlNodeColorInt(VrmlScene* scene) : VrmlNodeInterpolator(scene)
{
    // The colour that value() reports until a first fraction has been computed.
    value_ = VrmlSFColor(1.0f, 1.0f, 1.0f);
}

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
    // Works on a local copy seeded with the current value, so when interpolateValue writes
    // nothing, storing the result back leaves value_ as it was.
    float result = value_.get();
    const bool computed = interpolateValue(key_, keyValue_.get(), keyValue_.size(), 1, fraction,
                                           &result, &blendLinear<1>);
    value_.set(result);
    return computed;
}

}  // namespace orrery
