// A single single-precision number.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds one float inline; set stores what it is given, with no range check. The asSFFloat
// overloads return this object, read-only or writable, to code that holds a plain VrmlField.
class VrmlSFFloat : public VrmlField {
public:
    explicit VrmlSFFloat(float value = 0.0f) : value_(value) {}

    float get() const { return value_; }
    void set(float value) { value_ = value; }

    VrmlSFFloat* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFFloat* asSFFloat() const override { return this; }
    VrmlSFFloat* asSFFloat() override { return this; }

private:
    float value_;
};

}  // namespace orrery
