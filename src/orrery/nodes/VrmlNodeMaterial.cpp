/*
 * Declares the six surface values as exposed fields and passes them to the viewer in one call.
 */
#include "orrery/nodes/VrmlNodeMaterial.h"

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeMaterial::fieldTable()
{
    using Self = VrmlNodeMaterial;
    using R = VrmlPrintRule;
    // The numbers in these print rules repeat the member initialisers in the header. Change both
    // together, or the rules will no longer describe a default material.
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::ambientIntensity_>("ambientIntensity", R::near(0.2f)),
        vrmlExposedField<&Self::diffuseColor_>("diffuseColor", R::near(0.8f, 0.8f, 0.8f)),
        vrmlExposedField<&Self::emissiveColor_>("emissiveColor", R::near(0, 0, 0)),
        vrmlExposedField<&Self::shininess_>("shininess", R::near(0.2f)),
        vrmlExposedField<&Self::specularColor_>("specularColor", R::near(0, 0, 0)),
        vrmlExposedField<&Self::transparency_>("transparency", R::near(0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeMaterial::VrmlNodeMaterial(VrmlScene* scene) : VrmlNodeOf(scene) {}

void VrmlNodeMaterial::render(Viewer* viewer)
{
    // All six values are sent on every render, whether or not the node changed, since no viewer
    // handle is kept to refer back to.
    viewer->setMaterial(ambientIntensity_.get(), diffuseColor_.get(), emissiveColor_.get(),
                        shininess_.get(), specularColor_.get(), transparency_.get());
    clearChanged();
}

}  // namespace orrery
