/*
 * Sends a shape's surface state to the viewer: first the material or a plain colour, then the
 * texture transform, then the texture itself. The number of texture components feeds back into the
 * material values, so the texture is looked up before the material is sent.
 */
#include "orrery/nodes/VrmlNodeAppearance.h"

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeTexture.h"
#include "orrery/nodes/VrmlNodeTextureTransform.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeAppearance::fieldTable()
{
    using Self = VrmlNodeAppearance;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::material_>("material", R::notNull())
            .constrain<&VrmlNode::asMaterial>("Material"),
        vrmlExposedField<&Self::texture_>("texture", R::notNull())
            .constrain<&VrmlNode::asTexture>("Texture"),
        vrmlExposedField<&Self::textureTransform_>("textureTransform", R::notNull())
            .constrain<&VrmlNode::asTextureTransform>("TextureTransform"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeAppearance::VrmlNodeAppearance(VrmlScene* scene) : VrmlNodeOf(scene) {}

// A texture with alpha (2 or 4 components) makes the material opaque; a colour
// texture (3 or 4 components) replaces the diffuse colour by white.
void VrmlNodeAppearance::render(Viewer* viewer)
{
    // A missing node and a node of the wrong kind both end up as null and are treated alike below.
    VrmlNodeMaterial* material = material_.get() ? material_.get()->asMaterial() : nullptr;
    VrmlNodeTexture* texture = texture_.get() ? texture_.get()->asTexture() : nullptr;

    if (material) {
        const int components = texture ? texture->componentCount() : 0;
        float transparency = material->getTransparency();
        const float* diffuse = material->getDiffuseColor().get();
        // Works on a copy, so that whitening for a texture leaves the material node's own colour
        // intact.
        float diffuseColor[3] = {diffuse[0], diffuse[1], diffuse[2]};
        // For a red material with transparency 0.5, a 3-component texture gives white at 0.5, a
        // 4-component one gives opaque white, and no texture (0 components) changes neither.
        if (components == 2 || components == 4) transparency = 0.0f;
        if (components == 3 || components == 4) diffuseColor[0] = diffuseColor[1] = diffuseColor[2] = 1.0f;
        viewer->setMaterial(material->getAmbientIntensity(), diffuseColor,
                            material->getEmissiveColor().get(), material->getShininess(),
                            material->getSpecularColor().get(), transparency);
        // The material's values are read directly and its render is not called here, so its
        // changed flag is cleared here.
        material->clearChanged();
    } else {
        viewer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    }

    if (texture) {
        VrmlNode* transform = textureTransform_.get();
        if (transform && transform->asTextureTransform()) {
            VrmlNode::visitRender(transform, viewer);
        } else {
            // Sets the identity explicitly, so the texture does not depend on a transform set
            // earlier in the viewer.
            const float center[2] = {0, 0};
            const float scale[2] = {1, 1};
            const float translation[2] = {0, 0};
            viewer->setTextureTransform(center, 0.0f, scale, translation);
        }
        VrmlNode::visitRender(texture_.get(), viewer);
    }
    clearChanged();
}

}  // namespace orrery
