// A list of rotations, four scalars per element: axis x, y, z, then the angle.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "orrery/field/VrmlMFNumeric.h"

namespace orrery {

class VrmlMFRotation : public VrmlMFNumeric<float, 4> {
public:
    VrmlMFRotation() = default;
    // n elements copied from scalars (n x 4 of them), or zeros when scalars is null.
    VrmlMFRotation(size_t n, const float* scalars) : VrmlMFNumeric(n, scalars) {}
    // Exactly one element.
    explicit VrmlMFRotation(float x, float y, float z, float angle) : VrmlMFNumeric(std::vector<float>{x, y, z, angle}) {}
    // Takes over the scalars (not elements) without copying them.
    explicit VrmlMFRotation(std::vector<float>&& scalars) : VrmlMFNumeric(std::move(scalars)) {}

    VrmlMFRotation* clone() const override;
    VrmlFieldType type() const override;

    const VrmlMFRotation* asMFRotation() const override { return this; }
    VrmlMFRotation* asMFRotation() override { return this; }
};

}  // namespace orrery
