// The "Cylinder" node: a capped cylinder around the y axis.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeCylinder : public VrmlNodeOf<VrmlNodeCylinder, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Cylinder";

    explicit VrmlNodeCylinder(VrmlScene* scene = nullptr);

    VrmlNodeCylinder* asCylinder() override { return this; }
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // As the viewer call reads the members directly, overriding one of these getters leaves the
    // drawn shape as it was.
    virtual bool getBottom() const { return bottom_.get(); }
    virtual float getHeight() const { return height_.get(); }
    virtual float getRadius() const { return radius_.get(); }
    virtual bool getSide() const { return side_.get(); }
    virtual bool getTop() const { return top_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeCylinder(const VrmlNodeCylinder& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // Each default repeats the value in its print rule in fieldTable(), where true stands as 1.
    // Change both together: a value equal to the rule is not written, so the reader must start
    // from that same value.
    VrmlSFBool bottom_{true};
    VrmlSFFloat height_{2.0f};
    VrmlSFFloat radius_{1.0f};
    VrmlSFBool side_{true};
    VrmlSFBool top_{true};
};

}  // namespace orrery
