// The "Switch" node: draws at most one of its choices, the one whichChoice selects.
// Not a group: its choices receive no enclosing transform.
#pragma once

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFInt.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

#include <cstdint>

namespace orrery {

class VrmlNodeSwitch : public VrmlNodeOf<VrmlNodeSwitch, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Switch";

    explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);

    VrmlNodeSwitch* asSwitch() override { return this; }
    // True when the Switch itself or the selected choice has changed.
    bool isChanged() override;
    // Draws only the selected choice (nothing when whichChoice is out of range).
    void render(Viewer* viewer) override;

    virtual std::int32_t getWhichChoice() const { return whichChoice_.get(); }
    const VrmlMFNode& getChoice() const { return choice_; }

    // The choice whichChoice selects, or null when it is out of range.
    VrmlNode* selectedChoice() const;

protected:
    friend VrmlNodeOf;
    VrmlNodeSwitch(const VrmlNodeSwitch& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFNode choice_;
    VrmlSFInt whichChoice_{-1};
};

}  // namespace orrery
