#include "orrery/nodes/VrmlNodeNormal.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeNormal::fieldTable()
{
    using Self = VrmlNodeNormal;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::vector_>("vector", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeNormal::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Normal", &newInstance, nullptr, fieldTable());
}

VrmlNode* VrmlNodeNormal::newInstance(VrmlScene* scene)
{
    return new VrmlNodeNormal(scene);
}

VrmlNodeNormal::VrmlNodeNormal(VrmlScene* scene) : VrmlNode(scene) {}

VrmlNodeDecl* VrmlNodeNormal::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeNormal::cloneSelf() const
{
    return new VrmlNodeNormal(*this);
}

void VrmlNodeNormal::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNode::setField(fieldName, value);
}

std::ostream& VrmlNodeNormal::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}
