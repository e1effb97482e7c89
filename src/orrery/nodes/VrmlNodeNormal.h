// The "Normal" node: the normal vectors that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeNormal : public VrmlNodeOf<VrmlNodeNormal, VrmlNode> {
public:
    static constexpr const char* kTypeName = "Normal";

    explicit VrmlNodeNormal(VrmlScene* scene = nullptr);

    // Lets code that holds a plain VrmlNode reach this type without a cast.
    VrmlNodeNormal* asNormal() override { return this; }

    // The reference stays tied to this node and shows later changes to the field.
    const VrmlMFVec3f& getVector() const { return vector_; }

protected:
    // Gives the base template access to fieldTable and the copy constructor.
    friend VrmlNodeOf;
    VrmlNodeNormal(const VrmlNodeNormal& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec3f vector_;
};

}  // namespace orrery
