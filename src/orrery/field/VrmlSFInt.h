// A single signed 32-bit integer (type name SFInt32).
#pragma once
#include <cstdint>

#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds one int32_t inline, 0 unless a value is given, and set replaces it without a range check.
// The asSFInt overloads return this object to code that holds a plain VrmlField.
class VrmlSFInt : public VrmlField {
public:
    explicit VrmlSFInt(int32_t value = 0) : value_(value) {}

    int32_t get() const { return value_; }
    void set(int32_t value) { value_ = value; }

    VrmlSFInt* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFInt* asSFInt() const override { return this; }
    VrmlSFInt* asSFInt() override { return this; }

private:
    int32_t value_;
};

}  // namespace orrery
