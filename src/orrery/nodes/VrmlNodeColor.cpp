/*
 * Binds the colour list to the exposed color field in a table built once; its rule leaves an empty
 * list out when writing.
 */
#include "orrery/nodes/VrmlNodeColor.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeColor::fieldTable()
{
    using Self = VrmlNodeColor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::color_>("color", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeColor::VrmlNodeColor(VrmlScene* scene) : VrmlNodeOf(scene) {}


}  // namespace orrery
