// The "Billboard" node: a group turned about axisOfRotation to face the viewer.
#pragma once

#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeBillboard : public VrmlNodeOf<VrmlNodeBillboard, VrmlNodeGroup> {
public:
    static constexpr const char* kTypeName = "Billboard";

    explicit VrmlNodeBillboard(VrmlScene* scene = nullptr);

    void render(Viewer* viewer) override;
    // Remembers the parent transform in its own member and passes itself on.
    void accumTrans(VrmlNode* transform) override;
    VrmlNode* enclosingTransform() override { return billboardParent_; }
    // A Billboard adds nothing to the inverse: it is the parent's (or identity).
    void inverseMatrix(double m[4][4]) override;
    void applyInverseTransform(Viewer* viewer) override;

    const VrmlSFVec3f& getAxisOfRotation() const { return axisOfRotation_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeBillboard(const VrmlNodeBillboard& other);

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f axisOfRotation_{0, 1, 0};
    VrmlNode* billboardParent_ = nullptr;   // not counted
    Viewer::Object billboardHandle_ = 0;
};

}  // namespace orrery
