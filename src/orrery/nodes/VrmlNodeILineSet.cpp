#include "orrery/nodes/VrmlNodeILineSet.h"

#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"

VrmlNodeDecl* VrmlNodeILineSet::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    if (!decl) {
        if (own) return own;
        own = new VrmlNodeDecl("IndexedLineSet", &newInstance);
        own->retain();   // lives for the whole process
        decl = own;
    }
    return VrmlNodeIndexedSet::declareType(decl);
}

VrmlNode* VrmlNodeILineSet::newInstance(VrmlScene* scene)
{
    return new VrmlNodeILineSet(scene);
}

VrmlNodeILineSet::VrmlNodeILineSet(VrmlScene* scene) : VrmlNodeIndexedSet(scene) {}

VrmlNodeDecl* VrmlNodeILineSet::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeILineSet::cloneSelf() const
{
    return new VrmlNodeILineSet(*this);
}

Viewer::Object VrmlNodeILineSet::makeViewerObject(Viewer* viewer)
{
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
    if (color_.get()) color_.get()->clearChanged();
    if (coord_.get()) coord_.get()->clearChanged();
    return handle;
}
