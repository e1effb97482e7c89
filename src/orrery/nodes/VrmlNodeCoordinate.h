// The "Coordinate" node: the points that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeCoordinate : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeCoordinate(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeCoordinate* asCoordinate() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFVec3f& getPoint() const { return point_; }

protected:
    VrmlNodeCoordinate(const VrmlNodeCoordinate& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec3f point_;
};
