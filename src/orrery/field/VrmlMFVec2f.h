// A list of 2-D vectors, two scalars per element.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFVec2f : public VrmlMFNumeric<float, 2> {
public:
    VrmlMFVec2f() = default;
    // n elements copied from scalars (n x 2 of them), or zeros when scalars is null.
    VrmlMFVec2f(size_t n, const float* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFVec2f(float x, float y) : VrmlMFNumeric(std::vector<float>{x, y}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFVec2f(std::vector<float>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFVec2f* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFVec2f* asMFVec2f() const override { return this; }
    VrmlMFVec2f* asMFVec2f() override { return this; }
};

}  // namespace orrery
