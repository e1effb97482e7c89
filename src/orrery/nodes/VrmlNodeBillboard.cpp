/*
 * Draws a group under a transform that turns it to the viewer and keeps the drawing as a viewer
 * object for reuse. It also takes a place in the chain of transforms: accumTrans links it to its
 * parent, and inverse requests are passed up that link.
 */
#include "orrery/nodes/VrmlNodeBillboard.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/MatrixMath.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeBillboard::fieldTable()
{
    using Self = VrmlNodeBillboard;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::axisOfRotation_>("axisOfRotation", R::near(0, 1, 0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeBillboard::VrmlNodeBillboard(VrmlScene* scene) : VrmlNodeOf(scene) {}

// The copy keeps the field values and the parent link; it has no viewer object yet.
VrmlNodeBillboard::VrmlNodeBillboard(const VrmlNodeBillboard& other)
    : VrmlNodeOf(other),
      axisOfRotation_(other.axisOfRotation_),
      billboardParent_(other.billboardParent_)
{
}

void VrmlNodeBillboard::render(Viewer* viewer)
{
    // A changed node drops its old object first; the zeroed handle then leads to the rebuild
    // below.
    if (billboardHandle_ && isChanged()) {
        viewer->removeObject(billboardHandle_);
        billboardHandle_ = 0;
    }
    if (billboardHandle_) {
        viewer->insertReference(billboardHandle_);
    } else if (children_.size() > 0) {
        billboardHandle_ = viewer->beginObject(name());
        viewer->setBillboardTransform(axisOfRotation_.get());
        renderChildren(viewer);
        // Undone inside the object, so that each later reference to it is balanced too.
        viewer->unsetBillboardTransform(axisOfRotation_.get());
        viewer->endObject();
    }
    clearChanged();
}

void VrmlNodeBillboard::accumTrans(VrmlNode* transform)
{
    billboardParent_ = transform;
    // Children receive this node, not its parent, so their own inverse requests pass through the
    // Billboard.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (VrmlNode* child = children_[i]) VrmlNode::visitAccumTrans(child, this);
}

void VrmlNodeBillboard::inverseMatrix(double m[4][4])
{
    if (VrmlNode* parent = enclosingTransform())
        parent->inverseMatrix(m);
    else
        matrix_math::setIdentity(m);
}

void VrmlNodeBillboard::applyInverseTransform(Viewer* viewer)
{
    if (VrmlNode* parent = enclosingTransform()) parent->applyInverseTransform(viewer);
}

}  // namespace orrery
