// A single 2-D vector (texture coordinates, scales in the texture plane).
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds x and y in one array. The get overloads point into that array, so a write through the
// non-const one changes the field directly, and the pointer must not be used after the field is
// gone.
class VrmlSFVec2f : public VrmlField {
public:
    explicit VrmlSFVec2f(float x = 0.0f, float y = 0.0f) : xy_{x, y} {}

    float x() const { return xy_[0]; }
    float y() const { return xy_[1]; }
    const float* get() const { return xy_; }
    float* get() { return xy_; }
    void set(float x, float y)
    {
        xy_[0] = x;
        xy_[1] = y;
    }

    VrmlSFVec2f* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFVec2f* asSFVec2f() const override { return this; }
    VrmlSFVec2f* asSFVec2f() override { return this; }

private:
    float xy_[2];
};

}  // namespace orrery
