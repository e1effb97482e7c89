// A list of single-precision numbers.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFFloat : public VrmlMFNumeric<float, 1> {
public:
    VrmlMFFloat() = default;
    // n elements copied from scalars (one per element), or zeros when scalars is null.
    VrmlMFFloat(size_t n, const float* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFFloat(float value) : VrmlMFNumeric(std::vector<float>{value}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFFloat(std::vector<float>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFFloat* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFFloat* asMFFloat() const override { return this; }
    VrmlMFFloat* asMFFloat() override { return this; }
};

}  // namespace orrery
