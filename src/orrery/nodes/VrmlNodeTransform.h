// The "Transform" node: a group whose children are placed by center, rotation,
// scale, scaleOrientation and translation.
#pragma once

#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeGroup.h"

class VrmlNodeTransform : public VrmlNodeGroup {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeTransform(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeTransform* asTransform() override { return this; }
    void setField(const char* fieldName, const VrmlField& value) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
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
