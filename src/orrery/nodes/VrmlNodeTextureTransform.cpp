#include "orrery/nodes/VrmlNodeTextureTransform.h"

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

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

VrmlNodeDecl* VrmlNodeTextureTransform::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "TextureTransform", &newInstance, nullptr, fieldTable());
}

VrmlNode* VrmlNodeTextureTransform::newInstance(VrmlScene* scene)
{
    return new VrmlNodeTextureTransform(scene);
}

VrmlNodeTextureTransform::VrmlNodeTextureTransform(VrmlScene* scene) : VrmlNode(scene) {}

VrmlNodeDecl* VrmlNodeTextureTransform::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeTextureTransform::cloneSelf() const
{
    return new VrmlNodeTextureTransform(*this);
}

void VrmlNodeTextureTransform::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNode::setField(fieldName, value);
}

std::ostream& VrmlNodeTextureTransform::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeTextureTransform::render(Viewer* viewer)
{
    viewer->setTextureTransform(center_.get(), rotation_.get(), scale_.get(), translation_.get());
    clearChanged();
}
