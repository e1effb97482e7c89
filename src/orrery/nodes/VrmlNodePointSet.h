// The "PointSet" node: the points of its Coordinate node, optionally coloured.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodePointSet : public VrmlNodeGeometry {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodePointSet(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    VrmlNode* getColor() const { return color_.get(); }
    VrmlNode* getCoord() const { return coord_.get(); }

protected:
    VrmlNodePointSet(const VrmlNodePointSet& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode color_;
    VrmlSFNode coord_;
};
