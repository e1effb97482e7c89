// The "TextureTransform" node: a 2-D transform of the texture coordinates.
#pragma once

#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFVec2f.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeTextureTransform : public VrmlNodeOf<VrmlNodeTextureTransform, VrmlNode> {
public:
    static constexpr const char* kTypeName = "TextureTransform";

    explicit VrmlNodeTextureTransform(VrmlScene* scene = nullptr);

    VrmlNodeTextureTransform* asTextureTransform() override { return this; }
    // Sends the fields on every call, changed or not, and then clears the changed mark.
    void render(Viewer* viewer) override;

    const VrmlSFVec2f& getCenter() const { return center_; }
    // A plain number rather than a field reference: a turn in two dimensions needs an angle but no
    // axis.
    float getRotation() const { return rotation_.get(); }
    const VrmlSFVec2f& getScale() const { return scale_; }
    const VrmlSFVec2f& getTranslation() const { return translation_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeTextureTransform(const VrmlNodeTextureTransform& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // Together the four initial values leave texture coordinates as they are: no shift, no turn, a
    // scale of 1. The print rules in the field table repeat them, so change both together.
    VrmlSFVec2f center_{0, 0};
    VrmlSFFloat rotation_{0.0f};
    VrmlSFVec2f scale_{1, 1};
    VrmlSFVec2f translation_{0, 0};
};

}  // namespace orrery
