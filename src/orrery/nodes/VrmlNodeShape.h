// The "Shape" node: one geometry drawn with one appearance.
#pragma once

#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNodeChild.h"

class VrmlFieldTable;

class VrmlNodeShape : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeShape(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    VrmlNodeShape* asShape() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;

    virtual VrmlNode* getAppearance() const { return appearance_.get(); }
    virtual VrmlNode* getGeometry() const { return geometry_.get(); }

protected:
    VrmlNodeShape(const VrmlNodeShape& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode appearance_;
    VrmlSFNode geometry_;
    Viewer::Object viewerHandle_ = 0;
};
