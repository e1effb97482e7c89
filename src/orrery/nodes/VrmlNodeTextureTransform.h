// The "TextureTransform" node: a 2-D transform of the texture coordinates.
#pragma once

#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFVec2f.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeTextureTransform : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeTextureTransform(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeTextureTransform* asTextureTransform() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;

    const VrmlSFVec2f& getCenter() const { return center_; }
    float getRotation() const { return rotation_.get(); }
    const VrmlSFVec2f& getScale() const { return scale_; }
    const VrmlSFVec2f& getTranslation() const { return translation_; }

protected:
    VrmlNodeTextureTransform(const VrmlNodeTextureTransform& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec2f center_{0, 0};
    VrmlSFFloat rotation_{0.0f};
    VrmlSFVec2f scale_{1, 1};
    VrmlSFVec2f translation_{0, 0};
};
