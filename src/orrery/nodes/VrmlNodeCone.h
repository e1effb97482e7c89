// The "Cone" node: a cone around the y axis, its base at -height/2.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodeCone : public VrmlNodeGeometry {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeCone(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeCone* asCone() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    virtual bool getBottom() const { return bottom_.get(); }
    virtual float getBottomRadius() const { return bottomRadius_.get(); }
    virtual float getHeight() const { return height_.get(); }
    virtual bool getSide() const { return side_.get(); }

protected:
    VrmlNodeCone(const VrmlNodeCone& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool bottom_{true};
    VrmlSFFloat bottomRadius_{1.0f};
    VrmlSFFloat height_{2.0f};
    VrmlSFBool side_{true};
};
