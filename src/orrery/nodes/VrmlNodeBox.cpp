/*
 * Describes the one size field in a table, writes it through that table's print rule, and hands
 * its three components to the viewer as a box.
 */
#include "orrery/nodes/VrmlNodeBox.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeBox::fieldTable()
{
    using Self = VrmlNodeBox;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::size_>("size", R::near(2, 2, 2)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene) : VrmlNodeOf(scene) {}

std::ostream& VrmlNodeBox::printFields(std::ostream& out, int) const
{
    // With the rule near(2, 2, 2) an untouched box writes nothing, while one of 2 1 2 adds its
    // size.
    if (VrmlFieldTable::shouldWrite(*fieldTable().find("size"), size_)) out << " size " << size_;
    return out;
}

Viewer::Object VrmlNodeBox::makeViewerObject(Viewer* viewer)
{
    return viewer->insertBox(size_.x(), size_.y(), size_.z());
}

}  // namespace orrery
