/*
 * Supplies the field table and the colour lookup shared by the indexed geometry nodes.
 */
#include "orrery/nodes/VrmlNodeIndexedSet.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeColor.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeIndexedSet::fieldTable()
{
    using Self = VrmlNodeIndexedSet;
    using R = VrmlPrintRule;
    // colorIndex and coordIndex are plain fields, so their set_ events are listed separately, with
    // a type but no member behind them. The table is built on the first call and then shared by
    // all nodes.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_colorIndex", VrmlField::MFINT32),
        vrmlEventIn("set_coordIndex", VrmlField::MFINT32),
        vrmlExposedField<&Self::color_>("color", R::notNull())
            .constrain<&VrmlNode::asColor>("Color"),
        vrmlExposedField<&Self::coord_>("coord", R::notNull())
            .constrain<&VrmlNode::asCoordinate>("Coordinate"),
        vrmlField<&Self::colorIndex_>("colorIndex", R::notEmpty()),
        vrmlField<&Self::colorPerVertex_>("colorPerVertex", R::exact(1)),
        vrmlField<&Self::coordIndex_>("coordIndex", R::notEmpty()),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"color", "colorIndex", "colorPerVertex", "coord",
                                              "coordIndex"});
    return table;
}

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene) : VrmlNodeOf(scene) {}

VrmlNodeColor* VrmlNodeIndexedSet::colorNode()
{
    // An empty color field gives null, and otherwise the result is whatever asColor() returns, so
    // callers test it before use.
    return color_.get() ? color_.get()->asColor() : nullptr;
}

}  // namespace orrery
