/*
 * Describes the five cylinder fields, with a write order of their own, and passes the same members
 * to the viewer to build the shape.
 */
#include "orrery/nodes/VrmlNodeCylinder.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeCylinder::fieldTable()
{
    using Self = VrmlNodeCylinder;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::bottom_>("bottom", R::exact(1)),
        vrmlField<&Self::height_>("height", R::exact(2)),
        vrmlField<&Self::radius_>("radius", R::exact(1)),
        vrmlField<&Self::side_>("side", R::exact(1)),
        vrmlField<&Self::top_>("top", R::exact(1)),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"bottom", "side", "top", "height", "radius"});
    return table;
}

VrmlNodeCylinder::VrmlNodeCylinder(VrmlScene* scene) : VrmlNodeOf(scene) {}

Viewer::Object VrmlNodeCylinder::makeViewerObject(Viewer* viewer)
{
    // Height comes before radius, then the switches run bottom, side, top. The types within each
    // group match, so a wrong order would compile and draw another shape; a default cylinder
    // passes 2, 1 and three times true.
    return viewer->insertCylinder(height_.get(), radius_.get(), bottom_.get(), side_.get(),
                                  top_.get());
}

}  // namespace orrery
