// The "Sphere" node: a sphere of the given radius centred on the origin.
#pragma once

#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeSphere : public VrmlNodeOf<VrmlNodeSphere, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Sphere";

    explicit VrmlNodeSphere(VrmlScene* scene = nullptr);

    VrmlNodeSphere* asSphere() override { return this; }
    // The radius, when not exactly 1, goes on the node's own line: "radius r".
    std::ostream& printFields(std::ostream& out, int indent) const override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    virtual float getRadius() const { return radius_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeSphere(const VrmlNodeSphere& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFFloat radius_{1.0f};
};

}  // namespace orrery
