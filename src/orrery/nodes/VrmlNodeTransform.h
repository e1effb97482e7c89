// The "Transform" node: a group whose children are placed by center, rotation,
// scale, scaleOrientation and translation.
#pragma once

#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeTransform : public VrmlNodeOf<VrmlNodeTransform, VrmlNodeGroup> {
public:
    static constexpr const char* kTypeName = "Transform";

    explicit VrmlNodeTransform(VrmlScene* scene = nullptr);

    VrmlNodeTransform* asTransform() override { return this; }
    void render(Viewer* viewer) override;
    // Remembers the parent transform and makes itself the children's transform.
    void accumTrans(VrmlNode* transform) override;
    void inverseMatrix(double m[4][4]) override;
    void applyInverseTransform(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getCenter() const { return center_; }
    virtual const VrmlSFRotation& getRotation() const { return rotation_; }
    virtual const VrmlSFVec3f& getScale() const { return scale_; }
    virtual const VrmlSFRotation& getScaleOrientation() const { return scaleOrientation_; }
    virtual const VrmlSFVec3f& getTranslation() const { return translation_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeTransform(const VrmlNodeTransform& other);

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f center_;
    VrmlSFRotation rotation_;
    VrmlSFVec3f scale_{1, 1, 1};
    VrmlSFRotation scaleOrientation_;
    VrmlSFVec3f translation_;
    Viewer::Object transformHandle_ = 0;   // the Transform's own viewer object
};

}  // namespace orrery
