// The "Appearance" node: the material, texture and texture transform of a Shape.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

// Holds the three nodes as generic references. Each may be absent, and render picks a fallback for
// a missing material or texture transform.
class VrmlNodeAppearance : public VrmlNodeOf<VrmlNodeAppearance, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Appearance";

    explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);

    VrmlNodeAppearance* asAppearance() override { return this; }
    void render(Viewer* viewer) override;

    // May be null. The result is a plain VrmlNode, so callers need asMaterial to reach the
    // material's values, as render does.
    VrmlNode* getMaterial() const { return material_.get(); }
    VrmlNode* getTexture() const { return texture_.get(); }
    VrmlNode* getTextureTransform() const { return textureTransform_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeAppearance(const VrmlNodeAppearance& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode material_;
    VrmlSFNode texture_;
    VrmlSFNode textureTransform_;
};

}  // namespace orrery
