// The "Box" node: a box of the given size centred on the origin.
#pragma once

#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodeBox : public VrmlNodeGeometry {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeBox(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeBox* asBox() override { return this; }
    void setField(const char* fieldName, const VrmlField& value) override;
    // The size, when not the default, goes on the node's own line: " size x y z".
    std::ostream& printFields(std::ostream& out, int indent) const override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getSize() const { return size_; }

protected:
    VrmlNodeBox(const VrmlNodeBox& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f size_{2, 2, 2};
};
