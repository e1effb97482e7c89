/*
 * Hands a texture transform's four fields to the viewer and describes them for reading and
 * printing. The print rules compare each field with the value it has in a new node.
 */
#include "orrery/nodes/VrmlNodeTextureTransform.h"

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeTextureTransform::fieldTable()
{
    using Self = VrmlNodeTextureTransform;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::center_>("center", R::near(0, 0)),
        vrmlExposedField<&Self::rotation_>("rotation", R::near(0)),
        vrmlExposedField<&Self::scale_>("scale", R::near(1, 1)),
        vrmlExposedField<&Self::translation_>("translation", R::near(0, 0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeTextureTransform::VrmlNodeTextureTransform(VrmlScene* scene) : VrmlNodeOf(scene) {}

void VrmlNodeTextureTransform::render(Viewer* viewer)
{
    viewer->setTextureTransform(center_.get(), rotation_.get(), scale_.get(), translation_.get());
    // Cleared after the fields are sent, so the node counts as unchanged once the viewer has its
    // current values.
    clearChanged();
}

}  // namespace orrery
