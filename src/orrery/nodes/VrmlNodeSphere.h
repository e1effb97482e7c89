// The "Sphere" node: a sphere of the given radius centred on the origin.
#pragma once

#include "orrery/field/VrmlSFFloat.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodeSphere : public VrmlNodeGeometry {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeSphere(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeSphere* asSphere() override { return this; }
    void setField(const char* fieldName, const VrmlField& value) override;
    // The radius, when not exactly 1, goes on the node's own line: "radius r".
    std::ostream& printFields(std::ostream& out, int indent) const override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    virtual float getRadius() const { return radius_.get(); }

protected:
    VrmlNodeSphere(const VrmlNodeSphere& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFFloat radius_{1.0f};
};
