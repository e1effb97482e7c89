// A list of 3-D vectors, three scalars per element.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFVec3f : public VrmlMFNumeric<float, 3> {
public:
    VrmlMFVec3f() = default;
    // n elements copied from scalars (n x 3 of them), or zeros when scalars is null.
    VrmlMFVec3f(size_t n, const float* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFVec3f(float x, float y, float z) : VrmlMFNumeric(std::vector<float>{x, y, z}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFVec3f(std::vector<float>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFVec3f* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFVec3f* asMFVec3f() const override { return this; }
    VrmlMFVec3f* asMFVec3f() override { return this; }
};

}  // namespace orrery
