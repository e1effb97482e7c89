/*
 * Places a group's children by a transform, and offers the way back from their coordinates.
 * Rendering keeps the finished viewer object in transformHandle_ and refers to it again until the
 * node changes. accumTrans links each transform to the one around it, so it has to run before the
 * inverse methods, which follow those links up to the outermost transform.
 */
#include "orrery/nodes/VrmlNodeTransform.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/MatrixMath.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeTransform::fieldTable()
{
    using Self = VrmlNodeTransform;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::center_>("center", R::near(0, 0, 0)),
        vrmlExposedField<&Self::rotation_>("rotation", R::near(0, 0, 1, 0)),
        vrmlExposedField<&Self::scale_>("scale", R::near(1, 1, 1)),
        vrmlExposedField<&Self::scaleOrientation_>("scaleOrientation", R::near(0, 0, 1, 0)),
        vrmlExposedField<&Self::translation_>("translation", R::near(0, 0, 0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeTransform::VrmlNodeTransform(VrmlScene* scene) : VrmlNodeOf(scene) {}

// Written out because transformHandle_ must not be copied: the copy starts with 0 and builds its
// own viewer object, where a shared handle would let one node remove what the other still refers
// to. A new field has to be added to this list by hand.
VrmlNodeTransform::VrmlNodeTransform(const VrmlNodeTransform& other)
    : VrmlNodeOf(other),
      center_(other.center_),
      rotation_(other.rotation_),
      scale_(other.scale_),
      scaleOrientation_(other.scaleOrientation_),
      translation_(other.translation_)
{
}

void VrmlNodeTransform::render(Viewer* viewer)
{
    // Dropping the old object and zeroing the handle sends a changed node to the building branch
    // below instead of reusing the outdated object.
    if (transformHandle_ && isChanged()) {
        viewer->removeObject(transformHandle_);
        transformHandle_ = 0;
    }
    if (transformHandle_) {
        viewer->insertReference(transformHandle_);
    } else if (children_.size() > 0) {
        transformHandle_ = viewer->beginObject(name());
        viewer->setTransform(center_.get(), rotation_.get(), scale_.get(), scaleOrientation_.get(),
                             translation_.get());
        renderChildren(viewer);
        // Takes the same values as setTransform and comes after the children but before endObject,
        // so the transform covers the children alone.
        viewer->unsetTransform(center_.get(), rotation_.get(), scale_.get(),
                               scaleOrientation_.get(), translation_.get());
        viewer->endObject();
    }
    clearChanged();
}

void VrmlNodeTransform::accumTrans(VrmlNode* transform)
{
    enclosingTransform_ = transform;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (VrmlNode* child = children_[i]) VrmlNode::visitAccumTrans(child, this);
}

void VrmlNodeTransform::inverseMatrix(double m[4][4])
{
    // The enclosing transform goes first, since the outermost must be undone before the inner
    // ones; with none, the product starts from the identity.
    if (VrmlNode* parent = enclosingTransform())
        parent->inverseMatrix(m);
    else
        matrix_math::setIdentity(m);

    double step[4][4];
    // The same axis with the opposite angle turns back by the same amount. The turn is undone
    // before the scale.
    matrix_math::axisAngleMatrix(step, rotation_.x(), rotation_.y(), rotation_.z(),
                                 -rotation_.angle());
    matrix_math::multiplyRight(m, step);
    matrix_math::inverseScaleMatrix(step, scale_.get());
    matrix_math::multiplyRight(m, step);
}

void VrmlNodeTransform::applyInverseTransform(Viewer* viewer)
{
    // Works outermost first, like inverseMatrix, but leaves the multiplying to the viewer.
    if (VrmlNode* parent = enclosingTransform()) parent->applyInverseTransform(viewer);

    const float rotation[4] = {rotation_.x(), rotation_.y(), rotation_.z(), -rotation_.angle()};
    const float scale[3] = {matrix_math::invertScale(scale_.x()),
                            matrix_math::invertScale(scale_.y()),
                            matrix_math::invertScale(scale_.z())};
    const float translation[3] = {-translation_.x(), -translation_.y(), -translation_.z()};
    viewer->setTransform(center_.get(), rotation, scale, scaleOrientation_.get(), translation);
}

}  // namespace orrery
