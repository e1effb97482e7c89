// A list of RGB colours, three scalars per element.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFColor : public VrmlMFNumeric<float, 3> {
public:
    VrmlMFColor() = default;
    // n elements copied from scalars (n x 3 of them), or zeros when scalars is null.
    VrmlMFColor(size_t n, const float* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFColor(float r, float g, float b) : VrmlMFNumeric(std::vector<float>{r, g, b}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFColor(std::vector<float>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFColor* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFColor* asMFColor() const override { return this; }
    VrmlMFColor* asMFColor() override { return this; }
};

}  // namespace orrery
