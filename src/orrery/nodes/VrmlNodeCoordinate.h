// The "Coordinate" node: the points that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeCoordinate : public VrmlNodeOf<VrmlNodeCoordinate, VrmlNode> {
public:
    static constexpr const char* kTypeName = "Coordinate";

    explicit VrmlNodeCoordinate(VrmlScene* scene = nullptr);

    // IndexedFaceSet calls this on the node in its coord slot and builds nothing when the result
    // is null.
    VrmlNodeCoordinate* asCoordinate() override { return this; }

    // Hands out the list by reference, so the caller reads both size and data without a copy, but
    // must not outlive this node.
    const VrmlMFVec3f& getPoint() const { return point_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeCoordinate(const VrmlNodeCoordinate& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec3f point_;
};

}  // namespace orrery
