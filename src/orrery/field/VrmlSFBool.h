// A single boolean value, printed as TRUE or FALSE.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

// Holds one bool inline, and set replaces it without further effect. Both asSFBool overloads
// return this object itself, so code holding a plain VrmlField gets typed access without a cast.
class VrmlSFBool : public VrmlField {
public:
    explicit VrmlSFBool(bool value = false) : value_(value) {}

    bool get() const { return value_; }
    void set(bool value) { value_ = value; }

    VrmlSFBool* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFBool* asSFBool() const override { return this; }
    VrmlSFBool* asSFBool() override { return this; }

private:
    bool value_;
};

}  // namespace orrery
