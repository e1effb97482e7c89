/*
 * Hands the coordinate points, both index lists and the optional colours inherited from the
 * indexed-set base to the viewer as a single line set.
 */
#include "orrery/nodes/VrmlNodeILineSet.h"

#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"

namespace orrery {

VrmlNodeILineSet::VrmlNodeILineSet(VrmlScene* scene) : VrmlNodeOf(scene) {}

Viewer::Object VrmlNodeILineSet::makeViewerObject(Viewer* viewer)
{
    // Stays 0, with nothing sent to the viewer, when coord holds no Coordinate node or coordIndex
    // is empty.
    Viewer::Object handle = 0;
    VrmlNodeCoordinate* coordinate = coord_.get() ? coord_.get()->asCoordinate() : nullptr;
    if (coordinate && coordIndex_.size() > 0) {
        VrmlNodeColor* color = colorNode();
        const VrmlMFVec3f& points = coordinate->getPoint();
        handle = viewer->insertLineSet(points.size(), points.get(), coordIndex_.size(),
                                       coordIndex_.get(), colorPerVertex_.get(),
                                       color ? color->getColor().get() : nullptr,
                                       colorIndex_.size(), colorIndex_.get());
    }
    // The child nodes lose their changed marks even when nothing was inserted.
    if (color_.get()) color_.get()->clearChanged();
    if (coord_.get()) coord_.get()->clearChanged();
    return handle;
}

}  // namespace orrery
