// The "Cone" node: a cone around the y axis, its base at -height/2.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeCone : public VrmlNodeOf<VrmlNodeCone, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Cone";

    explicit VrmlNodeCone(VrmlScene* scene = nullptr);

    VrmlNodeCone* asCone() override { return this; }
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // makeViewerObject reads the members and not these virtual getters, so overriding one does not
    // change what is drawn.
    virtual bool getBottom() const { return bottom_.get(); }
    virtual float getBottomRadius() const { return bottomRadius_.get(); }
    virtual float getHeight() const { return height_.get(); }
    virtual bool getSide() const { return side_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeCone(const VrmlNodeCone& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // These defaults must agree with the print rules in fieldTable(). If height_ started at 3
    // while its rule stayed exact(2), a cone set to 2 would be left out when writing and come back
    // as 3.
    VrmlSFBool bottom_{true};
    VrmlSFFloat bottomRadius_{1.0f};
    VrmlSFFloat height_{2.0f};
    VrmlSFBool side_{true};
};

}  // namespace orrery
