/*
 * Binds the point list to the exposed point field in a table built once; its rule leaves an empty
 * list out when writing.
 */
#include "orrery/nodes/VrmlNodeCoordinate.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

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

VrmlNodeCoordinate::VrmlNodeCoordinate(VrmlScene* scene) : VrmlNodeOf(scene) {}


}  // namespace orrery
