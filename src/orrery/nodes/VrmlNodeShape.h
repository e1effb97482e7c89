// The "Shape" node: one geometry drawn with one appearance.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeShape : public VrmlNodeOf<VrmlNodeShape, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Shape";

    explicit VrmlNodeShape(VrmlScene* scene = nullptr);

    VrmlNodeShape* asShape() override { return this; }
    void render(Viewer* viewer) override;

    // Both getters return the held node, which may be null.
    virtual VrmlNode* getAppearance() const { return appearance_.get(); }
    virtual VrmlNode* getGeometry() const { return geometry_.get(); }

protected:
    // The base template reaches the copy constructor and fieldTable through this.
    friend VrmlNodeOf;
    VrmlNodeShape(const VrmlNodeShape& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode appearance_;
    VrmlSFNode geometry_;
    // 0 means that nothing is recorded, and render then builds the object. The handle has a
    // meaning only for the viewer that gave it out, so render expects the same viewer each time.
    Viewer::Object viewerHandle_ = 0;
};

}  // namespace orrery
