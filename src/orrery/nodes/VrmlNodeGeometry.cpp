/*
 * Draws a geometry by building its viewer object once and referring to it again until the node
 * changes.
 */
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

void VrmlNodeGeometry::render(Viewer* viewer)
{
    // A stale object is removed before its handle is overwritten, or the viewer would keep it with
    // nobody able to name it.
    if (viewerHandle_ && isChanged()) {
        viewer->removeObject(viewerHandle_);
        viewerHandle_ = 0;
    }
    if (viewerHandle_) {
        viewer->insertReference(viewerHandle_);
        return;
    }
    viewerHandle_ = makeViewerObject(viewer);
    clearChanged();
}

}  // namespace orrery
