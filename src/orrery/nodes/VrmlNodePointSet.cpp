/*
 * Hands the points of the Coordinate node, with the colours of the Color node if there is one, to
 * the viewer as one object. The field table names the node type wanted for each child, and
 * makeViewerObject asks the child for that type again before it reads the data.
 */
#include "orrery/nodes/VrmlNodePointSet.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodePointSet::fieldTable()
{
    using Self = VrmlNodePointSet;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::color_>("color", R::notNull())
            .constrain<&VrmlNode::asColor>("Color"),
        vrmlExposedField<&Self::coord_>("coord", R::notNull())
            .constrain<&VrmlNode::asCoordinate>("Coordinate"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene) : VrmlNodeOf(scene) {}

// colorNode is not overridden: a PointSet answers null although it has colours.
Viewer::Object VrmlNodePointSet::makeViewerObject(Viewer* viewer)
{
    Viewer::Object handle = 0;
    // Without a Coordinate nothing is inserted and the result is 0.
    if (VrmlNodeCoordinate* coordinate = coord_.get() ? coord_.get()->asCoordinate() : nullptr) {
        VrmlNodeColor* color = color_.get() ? color_.get()->asColor() : nullptr;
        const VrmlMFVec3f& points = coordinate->getPoint();
        handle = viewer->insertPointSet(points.size(), points.get(),
                                        color ? color->getColor().get() : nullptr);
    }
    // The children's data is read directly above, so their changed marks are cleared here.
    if (color_.get()) color_.get()->clearChanged();
    if (coord_.get()) coord_.get()->clearChanged();
    return handle;
}

}  // namespace orrery
