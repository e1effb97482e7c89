/*
 * Builds, on first use, the one table that describes the vector field and its print rule, and
 * passes the constructor's scene to the base class.
 */
#include "orrery/nodes/VrmlNodeNormal.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeNormal::fieldTable()
{
    using Self = VrmlNodeNormal;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::vector_>("vector", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeNormal::VrmlNodeNormal(VrmlScene* scene) : VrmlNodeOf(scene) {}


}  // namespace orrery
