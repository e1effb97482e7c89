// The "Color" node: the colours that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFColor.h"
#include "orrery/node/VrmlNode.h"

class VrmlFieldTable;

class VrmlNodeColor : public VrmlNode {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeColor(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeColor* asColor() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFColor& getColor() const { return color_; }

protected:
    VrmlNodeColor(const VrmlNodeColor& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFColor color_;
};
