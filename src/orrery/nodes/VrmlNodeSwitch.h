// The "Switch" node: draws at most one of its choices, the one whichChoice selects.
// Not a group: its choices receive no enclosing transform.
#pragma once

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFInt.h"
#include "orrery/node/VrmlNodeChild.h"

#include <cstdint>

class VrmlFieldTable;

class VrmlNodeSwitch : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    VrmlNodeSwitch* asSwitch() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    // True when the Switch itself or the selected choice has changed.
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    // Draws only the selected choice (nothing when whichChoice is out of range).
    void render(Viewer* viewer) override;

    virtual std::int32_t getWhichChoice() const { return whichChoice_.get(); }
    const VrmlMFNode& getChoice() const { return choice_; }

    // The choice whichChoice selects, or null when it is out of range.
    VrmlNode* selectedChoice() const;

protected:
    VrmlNodeSwitch(const VrmlNodeSwitch& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFNode choice_;
    VrmlSFInt whichChoice_{-1};
};
