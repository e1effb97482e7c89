/*
 * Passes drawing and change checks on to the one child that whichChoice selects. Both isChanged
 * and render go through selectedChoice, so they agree on the child, and changes in the other
 * choices go unreported.
 */
#include "orrery/nodes/VrmlNodeSwitch.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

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

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene) : VrmlNodeOf(scene) {}

VrmlNode* VrmlNodeSwitch::selectedChoice() const
{
    const std::int32_t which = whichChoice_.get();
    // With three choices, 0 to 2 select a node, while -1 and 3 give null.
    if (which < 0 || static_cast<std::size_t>(which) >= choice_.size()) return nullptr;
    return choice_[static_cast<std::size_t>(which)];
}

bool VrmlNodeSwitch::isChanged()
{
    if (changed_) return true;
    VrmlNode* selected = selectedChoice();
    return selected && VrmlNode::visitIsChanged(selected);
}

void VrmlNodeSwitch::render(Viewer* viewer)
{
    // The selected place may itself hold null, and then nothing is drawn.
    if (VrmlNode* selected = selectedChoice()) VrmlNode::visitRender(selected, viewer);
    clearChanged();
}

}  // namespace orrery
