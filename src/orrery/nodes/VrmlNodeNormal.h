// The "Normal" node: the normal vectors that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeNormal : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeNormal(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeNormal* asNormal() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFVec3f& getVector() const { return vector_; }

protected:
    VrmlNodeNormal(const VrmlNodeNormal& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec3f vector_;
};
