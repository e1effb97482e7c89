/*
 * Describes the four cone fields with the values at which they are not written, and passes the
 * same four members to the viewer to build the shape.
 */
#include "orrery/nodes/VrmlNodeCone.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeCone::fieldTable()
{
    using Self = VrmlNodeCone;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::bottom_>("bottom", R::exact(1)),
        vrmlField<&Self::bottomRadius_>("bottomRadius", R::exact(1)),
        vrmlField<&Self::height_>("height", R::exact(2)),
        vrmlField<&Self::side_>("side", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene) : VrmlNodeOf(scene) {}

Viewer::Object VrmlNodeCone::makeViewerObject(Viewer* viewer)
{
    // Height comes before radius, and both are floats, so swapping them would still compile; a
    // default cone passes 2, 1, true, true.
    return viewer->insertCone(height_.get(), bottomRadius_.get(), bottom_.get(), side_.get());
}

}  // namespace orrery
