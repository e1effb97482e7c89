#include "orrery/nodes/VrmlNodeTextureCoordinate.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeTextureCoordinate::fieldTable()
{
    using Self = VrmlNodeTextureCoordinate;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::point_>("point", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeTextureCoordinate::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "TextureCoordinate", &newInstance, nullptr, fieldTable());
}

VrmlNode* VrmlNodeTextureCoordinate::newInstance(VrmlScene* scene)
{
    return new VrmlNodeTextureCoordinate(scene);
}

VrmlNodeTextureCoordinate::VrmlNodeTextureCoordinate(VrmlScene* scene) : VrmlNode(scene) {}

VrmlNodeDecl* VrmlNodeTextureCoordinate::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeTextureCoordinate::cloneSelf() const
{
    return new VrmlNodeTextureCoordinate(*this);
}

void VrmlNodeTextureCoordinate::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNode::setField(fieldName, value);
}

std::ostream& VrmlNodeTextureCoordinate::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}
