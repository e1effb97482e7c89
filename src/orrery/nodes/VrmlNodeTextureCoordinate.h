// The "TextureCoordinate" node: the 2-D texture points that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec2f.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeTextureCoordinate : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeTextureCoordinate(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeTextureCoordinate* asTextureCoordinate() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFVec2f& getPoint() const { return point_; }

protected:
    VrmlNodeTextureCoordinate(const VrmlNodeTextureCoordinate& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec2f point_;
};
