// A list of signed 32-bit integers (type name MFInt32).
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFInt : public VrmlMFNumeric<int32_t, 1> {
public:
    VrmlMFInt() = default;
    // n elements copied from scalars (one per element), or zeros when scalars is null.
    VrmlMFInt(size_t n, const int32_t* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFInt(int32_t value) : VrmlMFNumeric(std::vector<int32_t>{value}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFInt(std::vector<int32_t>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFInt* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFInt* asMFInt() const override { return this; }
    VrmlMFInt* asMFInt() override { return this; }
};

}  // namespace orrery
