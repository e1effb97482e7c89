// Base of every node class that may stand in a grouping node's children list.
#pragma once

#include "orrery/node/VrmlNode.h"

namespace orrery {

class VrmlNodeChild : public VrmlNode {
public:
    explicit VrmlNodeChild(VrmlScene* scene) : VrmlNode(scene) {}

    // Declares nothing: returns the given declaration unchanged.
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl) { return decl; }

    VrmlNodeChild* asChild() override { return this; }

protected:
    VrmlNodeChild(const VrmlNodeChild& other) = default;
};

}  // namespace orrery
