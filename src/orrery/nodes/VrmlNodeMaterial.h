// The "Material" node: the surface colours and lighting coefficients of a Shape.
#pragma once

#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeMaterial : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeMaterial(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeMaterial* asMaterial() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;

    float getAmbientIntensity() const { return ambientIntensity_.get(); }
    const VrmlSFColor& getDiffuseColor() const { return diffuseColor_; }
    const VrmlSFColor& getEmissiveColor() const { return emissiveColor_; }
    float getShininess() const { return shininess_.get(); }
    const VrmlSFColor& getSpecularColor() const { return specularColor_; }
    float getTransparency() const { return transparency_.get(); }

protected:
    VrmlNodeMaterial(const VrmlNodeMaterial& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFFloat ambientIntensity_{0.2f};
    VrmlSFColor diffuseColor_{0.8f, 0.8f, 0.8f};
    VrmlSFColor emissiveColor_{0, 0, 0};
    VrmlSFFloat shininess_{0.2f};
    VrmlSFColor specularColor_{0, 0, 0};
    VrmlSFFloat transparency_{0.0f};
};
