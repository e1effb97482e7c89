// A single rotation: axis x, y, z, then the angle in radians.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlSFRotation : public VrmlField {
public:
    explicit VrmlSFRotation(float x = 0.0f, float y = 0.0f, float z = 1.0f, float angle = 0.0f)
        : value_{x, y, z, angle}
    {
    }

    float x() const { return value_[0]; }
    float y() const { return value_[1]; }
    float z() const { return value_[2]; }
    float angle() const { return value_[3]; }
    // Axis x, y, z and angle, in that order.
    const float* get() const { return value_; }
    float* get() { return value_; }
    void set(float x, float y, float z, float angle)
    {
        value_[0] = x;
        value_[1] = y;
        value_[2] = z;
        value_[3] = angle;
    }

    VrmlSFRotation* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFRotation* asSFRotation() const override { return this; }
    VrmlSFRotation* asSFRotation() override { return this; }

private:
    float value_[4];
};

}  // namespace orrery
