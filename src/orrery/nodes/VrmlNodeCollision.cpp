/*
 * Binds the collide switch, the proxy slot and the collideTime output to their members in a table
 * built once, on first use; proxy is constrained through asChild, and a null proxy is left out
 * when writing.
 */
#include "orrery/nodes/VrmlNodeCollision.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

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

VrmlNodeCollision::VrmlNodeCollision(VrmlScene* scene) : VrmlNodeOf(scene) {}


}  // namespace orrery
