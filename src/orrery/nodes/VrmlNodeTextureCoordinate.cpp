/*
 * Ties the point list to its field name through a table built on the first call and shared by all
 * nodes of the class; an empty list is not printed.
 */
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeTextureCoordinate::fieldTable()
{
    using Self = VrmlNodeTextureCoordinate;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::point_>("point", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeTextureCoordinate::VrmlNodeTextureCoordinate(VrmlScene* scene) : VrmlNodeOf(scene) {}


}  // namespace orrery
