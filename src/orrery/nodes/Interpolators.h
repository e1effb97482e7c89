// The six interpolator nodes. Each maps a fraction received through set_fraction
// onto its key list and sends, as value_changed, the key value there: between two
// keys a blend of their values (linear, or in HSV for colours, along the shorter
// arc for orientations, spherical for normals), before the first key the first
// value, after the last key the last value.
#pragma once

#include "orrery/field/VrmlMFColor.h"
#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFRotation.h"
#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

// What the six interpolators share: the interface (set_fraction, key, keyValue,
// value_changed), the key and value members, and the set_fraction handling around
// the class's own interpolate(fraction), which computes value_ and says whether
// there was anything to compute.
template <class Self, class KeyValues, class Value>
class VrmlNodeInterpolator : public VrmlNodeOf<Self, VrmlNodeChild> {
public:
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    const VrmlMFFloat& getKey() const { return key_; }
    const KeyValues& getKeyValue() const { return keyValue_; }
    // The value last computed (sent as value_changed).
    const Value& value() const { return value_; }

protected:
    using VrmlNodeOf<Self, VrmlNodeChild>::VrmlNodeOf;
    static const VrmlFieldTable& fieldTable();

    VrmlMFFloat key_;
    KeyValues keyValue_;
    Value value_;
};

class VrmlNodeColorInt : public VrmlNodeInterpolator<VrmlNodeColorInt, VrmlMFColor, VrmlSFColor> {
public:
    static constexpr const char* kTypeName = "ColorInterpolator";
    explicit VrmlNodeColorInt(VrmlScene* scene = nullptr);

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodeColorInt(const VrmlNodeColorInt& other) = default;
    bool interpolate(float fraction);
};

class VrmlNodeCoordinateInt
    : public VrmlNodeInterpolator<VrmlNodeCoordinateInt, VrmlMFVec3f, VrmlMFVec3f> {
public:
    static constexpr const char* kTypeName = "CoordinateInterpolator";
    explicit VrmlNodeCoordinateInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodeCoordinateInt(const VrmlNodeCoordinateInt& other) = default;
    bool interpolate(float fraction);
};

class VrmlNodeNormalInt : public VrmlNodeInterpolator<VrmlNodeNormalInt, VrmlMFVec3f, VrmlMFVec3f> {
public:
    static constexpr const char* kTypeName = "NormalInterpolator";
    explicit VrmlNodeNormalInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodeNormalInt(const VrmlNodeNormalInt& other) = default;
    bool interpolate(float fraction);
};

class VrmlNodeOrientationInt
    : public VrmlNodeInterpolator<VrmlNodeOrientationInt, VrmlMFRotation, VrmlSFRotation> {
public:
    static constexpr const char* kTypeName = "OrientationInterpolator";
    explicit VrmlNodeOrientationInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
    VrmlNodeOrientationInt* asOrientationInt() override { return this; }

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodeOrientationInt(const VrmlNodeOrientationInt& other) = default;
    bool interpolate(float fraction);
};

class VrmlNodePositionInt
    : public VrmlNodeInterpolator<VrmlNodePositionInt, VrmlMFVec3f, VrmlSFVec3f> {
public:
    static constexpr const char* kTypeName = "PositionInterpolator";
    explicit VrmlNodePositionInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
    VrmlNodePositionInt* asPositionInt() override { return this; }

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodePositionInt(const VrmlNodePositionInt& other) = default;
    bool interpolate(float fraction);
};

class VrmlNodeScalarInt : public VrmlNodeInterpolator<VrmlNodeScalarInt, VrmlMFFloat, VrmlSFFloat> {
public:
    static constexpr const char* kTypeName = "ScalarInterpolator";
    explicit VrmlNodeScalarInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
    VrmlNodeScalarInt* asScalarInt() override { return this; }

private:
    friend VrmlNodeOf;
    friend VrmlNodeInterpolator;
    VrmlNodeScalarInt(const VrmlNodeScalarInt& other) = default;
    bool interpolate(float fraction);
};

}  // namespace orrery
