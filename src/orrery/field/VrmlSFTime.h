// A single time in seconds, held in double precision.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds one double inline, 0 unless a value is given, and set replaces it without a range check.
// The asSFTime overloads return this object to code holding a plain VrmlField.
class VrmlSFTime : public VrmlField {
public:
    explicit VrmlSFTime(double value = 0.0) : value_(value) {}

    double get() const { return value_; }
    void set(double value) { value_ = value; }

    VrmlSFTime* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFTime* asSFTime() const override { return this; }
    VrmlSFTime* asSFTime() override { return this; }

private:
    double value_;
};

}  // namespace orrery
