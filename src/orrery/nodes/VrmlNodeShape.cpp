/*
 * Draws a geometry with its appearance and records both as one viewer object, so that an unchanged
 * Shape is drawn again by reference. render first drops an outdated object, then refers to the
 * kept one or records a new one, appearance before geometry. The changed flag is cleared last,
 * after it has been used.
 */
#include "orrery/nodes/VrmlNodeShape.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeGeometry.h"
#include "orrery/nodes/VrmlNodeTexture.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeShape::fieldTable()
{
    using Self = VrmlNodeShape;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::appearance_>("appearance", R::notNull())
            .constrain<&VrmlNode::asAppearance>("Appearance"),
        vrmlExposedField<&Self::geometry_>("geometry", R::notNull())
            .constrain<&VrmlNode::asGeometry>("Geometry"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene) : VrmlNodeOf(scene) {}

void VrmlNodeShape::render(Viewer* viewer)
{
    // Setting the handle to 0 is what makes the code below record the object again.
    if (viewerHandle_ && isChanged()) {
        viewer->removeObject(viewerHandle_);
        viewerHandle_ = 0;
    }
    VrmlNode* appearanceNode = appearance_.get();
    VrmlNodeAppearance* appearance = appearanceNode ? appearanceNode->asAppearance() : nullptr;
    VrmlNode* geometryNode = geometry_.get();
    VrmlNodeGeometry* geometry = geometryNode ? geometryNode->asGeometry() : nullptr;

    if (viewerHandle_) {
        viewer->insertReference(viewerHandle_);
    } else if (geometry) {
        viewerHandle_ = viewer->beginObject(name());
        // In render mode 1 only the geometry is recorded, without colour, texture or material
        // mode.
        if (viewer->getRenderMode() != 1) {
            int textureComponents = 0;
            if (appearance) {
                VrmlNode::visitRender(appearanceNode, viewer);
                VrmlNode* textureNode = appearance->getTexture();
                if (VrmlNodeTexture* texture = textureNode ? textureNode->asTexture() : nullptr)
                    textureComponents = texture->componentCount();
            } else {
                viewer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
            }
            // The count is 0 without a texture. A geometry whose colorNode is null, such as a
            // PointSet, is reported as having no colours.
            viewer->setMaterialMode(textureComponents, geometry->colorNode() != nullptr);
        }
        VrmlNode::visitRender(geometryNode, viewer);
        viewer->endObject();
    } else if (appearanceNode) {
        // Without a geometry the appearance is not rendered, so its mark is cleared here.
        appearanceNode->clearChanged();
    }
    clearChanged();
}

}  // namespace orrery
