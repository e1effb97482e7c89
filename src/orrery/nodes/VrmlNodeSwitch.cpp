#include "orrery/nodes/VrmlNodeSwitch.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeSwitch::fieldTable()
{
    using Self = VrmlNodeSwitch;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::choice_>("choice", R::notEmpty()),
        vrmlExposedField<&Self::whichChoice_>("whichChoice", R::exact(-1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeSwitch::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Switch", &newInstance, &VrmlNodeChild::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeSwitch::newInstance(VrmlScene* scene)
{
    return new VrmlNodeSwitch(scene);
}

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene) : VrmlNodeChild(scene) {}

VrmlNodeDecl* VrmlNodeSwitch::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeSwitch::cloneSelf() const
{
    return new VrmlNodeSwitch(*this);
}

void VrmlNodeSwitch::cloneChildren(VrmlScope* scope)
{
    fieldTable().cloneChildren(*this, scope);
}

void VrmlNodeSwitch::cloneRoutes(VrmlScope* scope)
{
    VrmlNode::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodeSwitch::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    scene_ = scene;
    fieldTable().addToScene(*this, scene, relativeUrl);
}

std::ostream& VrmlNodeSwitch::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

VrmlNode* VrmlNodeSwitch::selectedChoice() const
{
    const std::int32_t which = whichChoice_.get();
    if (which < 0 || static_cast<std::size_t>(which) >= choice_.size()) return nullptr;
    return choice_[static_cast<std::size_t>(which)];
}

bool VrmlNodeSwitch::isChanged()
{
    if (changed_) return true;
    VrmlNode* selected = selectedChoice();
    return selected && VrmlNode::visitIsChanged(selected);
}

void VrmlNodeSwitch::clearCloneMarks()
{
    cloneMark_ = false;
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodeSwitch::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeChild::setField(fieldName, value);
}

void VrmlNodeSwitch::render(Viewer* viewer)
{
    if (VrmlNode* selected = selectedChoice()) VrmlNode::visitRender(selected, viewer);
    clearChanged();
}
