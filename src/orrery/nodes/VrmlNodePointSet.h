// The "PointSet" node: the points of its Coordinate node, optionally coloured.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodePointSet : public VrmlNodeOf<VrmlNodePointSet, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "PointSet";

    explicit VrmlNodePointSet(VrmlScene* scene = nullptr);

    // Answers 0 when coord holds no Coordinate node.
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // Both getters return the node as held, possibly null, without converting it to its own type.
    VrmlNode* getColor() const { return color_.get(); }
    VrmlNode* getCoord() const { return coord_.get(); }

protected:
    // The base template needs this to reach the protected copy constructor and the private
    // fieldTable.
    friend VrmlNodeOf;
    VrmlNodePointSet(const VrmlNodePointSet& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode color_;
    VrmlSFNode coord_;
};

}  // namespace orrery
