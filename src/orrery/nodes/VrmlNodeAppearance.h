// The "Appearance" node: the material, texture and texture transform of a Shape.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeChild.h"

class VrmlFieldTable;

class VrmlNodeAppearance : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    VrmlNodeAppearance* asAppearance() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;

    VrmlNode* getMaterial() const { return material_.get(); }
    VrmlNode* getTexture() const { return texture_.get(); }
    VrmlNode* getTextureTransform() const { return textureTransform_.get(); }

protected:
    VrmlNodeAppearance(const VrmlNodeAppearance& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode material_;
    VrmlSFNode texture_;
    VrmlSFNode textureTransform_;
};
