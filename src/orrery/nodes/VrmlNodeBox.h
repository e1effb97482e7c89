// The "Box" node: a box of the given size centred on the origin.
#pragma once

#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeBox : public VrmlNodeOf<VrmlNodeBox, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Box";

    explicit VrmlNodeBox(VrmlScene* scene = nullptr);

    VrmlNodeBox* asBox() override { return this; }
    // The size, when not the default, goes on the node's own line: " size x y z".
    std::ostream& printFields(std::ostream& out, int indent) const override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getSize() const { return size_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeBox(const VrmlNodeBox& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f size_{2, 2, 2};
};

}  // namespace orrery
