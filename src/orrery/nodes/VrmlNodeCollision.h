// The "Collision" node: a group with a collide switch and an optional proxy
// geometry. No collision detection exists here, so collideTime is never sent.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/VrmlNodeGroup.h"

class VrmlNodeCollision : public VrmlNodeGroup {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeCollision(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;

    bool getCollide() const { return collide_.get(); }
    VrmlNode* getProxy() const { return proxy_.get(); }
    double getCollideTime() const { return collideTime_.get(); }

protected:
    VrmlNodeCollision(const VrmlNodeCollision& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool collide_{true};
    VrmlSFNode proxy_;
    VrmlSFTime collideTime_;
};
