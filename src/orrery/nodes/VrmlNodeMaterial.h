// The "Material" node: the surface colours and lighting coefficients of a Shape.
#pragma once

#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeMaterial : public VrmlNodeOf<VrmlNodeMaterial, VrmlNode> {
public:
    static constexpr const char* kTypeName = "Material";

    explicit VrmlNodeMaterial(VrmlScene* scene = nullptr);

    VrmlNodeMaterial* asMaterial() override { return this; }
    void render(Viewer* viewer) override;

    // The getters only read the stored fields and leave the changed mark alone.
    float getAmbientIntensity() const { return ambientIntensity_.get(); }
    const VrmlSFColor& getDiffuseColor() const { return diffuseColor_; }
    const VrmlSFColor& getEmissiveColor() const { return emissiveColor_; }
    float getShininess() const { return shininess_.get(); }
    const VrmlSFColor& getSpecularColor() const { return specularColor_; }
    float getTransparency() const { return transparency_.get(); }

protected:
    // The VrmlNodeOf base needs this to reach the protected copy constructor and the private
    // fieldTable().
    friend VrmlNodeOf;
    // Memberwise copying is enough here, because the class adds only field values and no viewer
    // handle that two nodes must not share.
    VrmlNodeMaterial(const VrmlNodeMaterial& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // A node whose file sets none of these fields draws with these values.
    VrmlSFFloat ambientIntensity_{0.2f};
    VrmlSFColor diffuseColor_{0.8f, 0.8f, 0.8f};
    VrmlSFColor emissiveColor_{0, 0, 0};
    VrmlSFFloat shininess_{0.2f};
    VrmlSFColor specularColor_{0, 0, 0};
    // Runs from 0 for opaque to 1 for fully transparent.
    VrmlSFFloat transparency_{0.0f};
};

}  // namespace orrery
