// The WorldInfo node: a title and free-form information about the world. It has
// no behaviour; the reader keeps it and the VRML text writer writes it back.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNodeChild.h"

class VrmlFieldTable;

class VrmlNodeWorldInfo : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeWorldInfo(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFString& getInfo() const { return info_; }
    const VrmlSFString& getTitle() const { return title_; }

private:
    VrmlNodeWorldInfo(const VrmlNodeWorldInfo& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlMFString info_;
    VrmlSFString title_;
};
