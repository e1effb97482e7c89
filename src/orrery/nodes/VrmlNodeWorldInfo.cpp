#include "orrery/nodes/VrmlNodeWorldInfo.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeWorldInfo::fieldTable()
{
    using Self = VrmlNodeWorldInfo;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::info_>("info", R::notEmpty()),
        vrmlField<&Self::title_>("title", R::notNull()),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"title", "info"});
    return table;
}

VrmlNodeWorldInfo::VrmlNodeWorldInfo(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
}


}  // namespace orrery
