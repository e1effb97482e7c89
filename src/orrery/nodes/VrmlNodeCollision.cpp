#include "orrery/nodes/VrmlNodeCollision.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeCollision::fieldTable()
{
    using Self = VrmlNodeCollision;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::collide_>("collide", R::exact(1)),
        vrmlField<&Self::proxy_>("proxy", R::notNull()).constrain<&VrmlNode::asChild>("Child"),
        vrmlEventOutMember<&Self::collideTime_>("collideTime"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeCollision::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Collision", &newInstance, &VrmlNodeGroup::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeCollision::newInstance(VrmlScene* scene)
{
    return new VrmlNodeCollision(scene);
}

VrmlNodeCollision::VrmlNodeCollision(VrmlScene* scene) : VrmlNodeGroup(scene) {}

VrmlNodeDecl* VrmlNodeCollision::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeCollision::cloneSelf() const
{
    return new VrmlNodeCollision(*this);
}

void VrmlNodeCollision::cloneChildren(VrmlScope* scope)
{
    VrmlNodeGroup::cloneChildren(scope);
    fieldTable().cloneChildren(*this, scope);
}

void VrmlNodeCollision::cloneRoutes(VrmlScope* scope)
{
    VrmlNodeGroup::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodeCollision::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    VrmlNodeGroup::addToScene(scene, relativeUrl);
    fieldTable().addToScene(*this, scene, baseUrl_.get());
}

std::ostream& VrmlNodeCollision::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return VrmlNodeGroup::printFields(out, indent);
}

bool VrmlNodeCollision::isChanged()
{
    return VrmlNodeGroup::isChanged() || fieldTable().isChanged(*this);
}

void VrmlNodeCollision::clearCloneMarks()
{
    VrmlNodeGroup::clearCloneMarks();
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodeCollision::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGroup::setField(fieldName, value);
}
