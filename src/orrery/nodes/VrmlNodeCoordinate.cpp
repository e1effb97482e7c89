#include "orrery/nodes/VrmlNodeCoordinate.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeCoordinate::fieldTable()
{
    using Self = VrmlNodeCoordinate;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::point_>("point", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeCoordinate::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Coordinate", &newInstance, nullptr, fieldTable());
}

VrmlNode* VrmlNodeCoordinate::newInstance(VrmlScene* scene)
{
    return new VrmlNodeCoordinate(scene);
}

VrmlNodeCoordinate::VrmlNodeCoordinate(VrmlScene* scene) : VrmlNode(scene) {}

VrmlNodeDecl* VrmlNodeCoordinate::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeCoordinate::cloneSelf() const
{
    return new VrmlNodeCoordinate(*this);
}

void VrmlNodeCoordinate::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNode::setField(fieldName, value);
}

std::ostream& VrmlNodeCoordinate::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}
