#include "orrery/nodes/VrmlNodeWorldInfo.h"

#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeWorldInfo::fieldTable()
{
    using Self = VrmlNodeWorldInfo;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::info_>("info", R::notEmpty()),
        vrmlField<&Self::title_>("title", R::notNull()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeWorldInfo::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "WorldInfo", &newInstance, &VrmlNodeChild::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeWorldInfo::newInstance(VrmlScene* scene) { return new VrmlNodeWorldInfo(scene); }

VrmlNodeWorldInfo::VrmlNodeWorldInfo(VrmlScene* scene)
    : VrmlNodeChild(scene)
{
}

VrmlNodeDecl* VrmlNodeWorldInfo::nodeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeWorldInfo::cloneSelf() const { return new VrmlNodeWorldInfo(*this); }

void VrmlNodeWorldInfo::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeChild::setField(fieldName, value);
}

// The title comes first in the written form, though info is declared first.
std::ostream& VrmlNodeWorldInfo::printFields(std::ostream& out, int indent) const
{
    printFieldsInOrder(fieldTable(), *this, out, indent, {"title", "info"});
    return out;
}
