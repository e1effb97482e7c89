/*
 * Describes the radius field, writes it out when its print rule asks for that, and inserts a
 * sphere of that radius into the viewer.
 */
#include "orrery/nodes/VrmlNodeSphere.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeSphere::fieldTable()
{
    using Self = VrmlNodeSphere;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::radius_>("radius", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene) : VrmlNodeOf(scene) {}

std::ostream& VrmlNodeSphere::printFields(std::ostream& out, int) const
{
    // The result of find is used unchecked, so this name must match the one in the table.
    if (VrmlFieldTable::shouldWrite(*fieldTable().find("radius"), radius_))
        out << "radius " << radius_;
    return out;
}

Viewer::Object VrmlNodeSphere::makeViewerObject(Viewer* viewer)
{
    return viewer->insertSphere(radius_.get());
}

}  // namespace orrery
