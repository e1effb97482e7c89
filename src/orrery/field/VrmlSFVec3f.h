// A single 3-D vector.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds x, y and z in one array. The get overloads point into that array, so a write through the
// non-const one changes the field directly, as set does, and the pointer must not be used after
// the field is gone.
class VrmlSFVec3f : public VrmlField {
public:
    explicit VrmlSFVec3f(float x = 0.0f, float y = 0.0f, float z = 0.0f) : xyz_{x, y, z} {}

    float x() const { return xyz_[0]; }
    float y() const { return xyz_[1]; }
    float z() const { return xyz_[2]; }
    const float* get() const { return xyz_; }
    float* get() { return xyz_; }
    void set(float x, float y, float z)
    {
        xyz_[0] = x;
        xyz_[1] = y;
        xyz_[2] = z;
    }

    VrmlSFVec3f* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFVec3f* asSFVec3f() const override { return this; }
    VrmlSFVec3f* asSFVec3f() override { return this; }

private:
    float xyz_[3];
};

}  // namespace orrery
