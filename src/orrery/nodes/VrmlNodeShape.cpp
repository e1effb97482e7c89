#include "orrery/nodes/VrmlNodeShape.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeGeometry.h"
#include "orrery/nodes/VrmlNodeTexture.h"

#include <ostream>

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

VrmlNodeDecl* VrmlNodeShape::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Shape", &newInstance, &VrmlNodeChild::declareType, fieldTable());
}

VrmlNode* VrmlNodeShape::newInstance(VrmlScene* scene)
{
    return new VrmlNodeShape(scene);
}

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene) : VrmlNodeChild(scene) {}

VrmlNodeDecl* VrmlNodeShape::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeShape::cloneSelf() const
{
    return new VrmlNodeShape(*this);
}

void VrmlNodeShape::cloneChildren(VrmlScope* scope)
{
    VrmlNodeChild::cloneChildren(scope);
    fieldTable().cloneChildren(*this, scope);
}

void VrmlNodeShape::cloneRoutes(VrmlScope* scope)
{
    VrmlNodeChild::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodeShape::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    VrmlNodeChild::addToScene(scene, relativeUrl);
    fieldTable().addToScene(*this, scene, relativeUrl);
}

bool VrmlNodeShape::isChanged()
{
    return VrmlNodeChild::isChanged() || fieldTable().isChanged(*this);
}

void VrmlNodeShape::clearCloneMarks()
{
    VrmlNodeChild::clearCloneMarks();
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodeShape::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeChild::setField(fieldName, value);
}

std::ostream& VrmlNodeShape::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeShape::render(Viewer* viewer)
{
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
            viewer->setMaterialMode(textureComponents, geometry->colorNode() != nullptr);
        }
        VrmlNode::visitRender(geometryNode, viewer);
        viewer->endObject();
    } else if (appearanceNode) {
        appearanceNode->clearChanged();
    }
    clearChanged();
}
