// Base of every geometry node (the values a Shape's geometry field holds). It
// declares no fields; it keeps the node's viewer object and draws through the
// subclass's makeViewerObject.
#pragma once

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNode.h"

namespace orrery {

class VrmlNodeGeometry : public VrmlNode {
public:
    explicit VrmlNodeGeometry(VrmlScene* scene) : VrmlNode(scene) {}

    // Declares nothing: returns the given declaration unchanged.
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl) { return decl; }

    VrmlNodeGeometry* asGeometry() override { return this; }
    // Reuses the viewer object while nothing changed; otherwise builds a new one.
    void render(Viewer* viewer) override;

    // Asks the viewer to build this geometry; the handle, or 0 when nothing was built.
    virtual Viewer::Object makeViewerObject(Viewer* viewer) = 0;
    // The geometry's Color node, or null.
    virtual VrmlNodeColor* colorNode() { return nullptr; }

    Viewer::Object viewerHandle() const { return viewerHandle_; }

protected:
    VrmlNodeGeometry(const VrmlNodeGeometry& other) = default;

    Viewer::Object viewerHandle_ = 0;
};

}  // namespace orrery
