#include "orrery/nodes/VrmlNodeColor.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeColor::fieldTable()
{
    using Self = VrmlNodeColor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::color_>("color", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeColor::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Color", &newInstance, nullptr, fieldTable());
}

VrmlNode* VrmlNodeColor::newInstance(VrmlScene* scene)
{
    return new VrmlNodeColor(scene);
}

VrmlNodeColor::VrmlNodeColor(VrmlScene* scene) : VrmlNode(scene) {}

VrmlNodeDecl* VrmlNodeColor::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeColor::cloneSelf() const
{
    return new VrmlNodeColor(*this);
}

void VrmlNodeColor::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNode::setField(fieldName, value);
}

std::ostream& VrmlNodeColor::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}
