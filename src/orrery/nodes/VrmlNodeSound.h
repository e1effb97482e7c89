// The Sound node: places the sound of an AudioClip or MovieTexture (its source)
// in the world. Nothing plays sound in this system; the node keeps its fields,
// passes scene membership and copying on to its source, and draws the source
// when the source has changed.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeSound : public VrmlNodeOf<VrmlNodeSound, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Sound";

    explicit VrmlNodeSound(VrmlScene* scene = nullptr);

    VrmlNodeSound* asSound() override { return this; }
    // Changed by its own fields only: drawing asks the source itself.
    bool isChanged() override { return changed_; }
    void render(Viewer* viewer) override;

    const VrmlSFVec3f& getDirection() const { return direction_; }
    float getIntensity() const { return intensity_.get(); }
    const VrmlSFVec3f& getLocation() const { return location_; }
    float getMaxBack() const { return maxBack_.get(); }
    float getMaxFront() const { return maxFront_.get(); }
    float getMinBack() const { return minBack_.get(); }
    float getMinFront() const { return minFront_.get(); }
    float getPriority() const { return priority_.get(); }
    VrmlNode* getSource() const { return source_.get(); }
    bool getSpatialize() const { return spatialize_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeSound(const VrmlNodeSound& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f direction_{0.0f, 0.0f, 1.0f};
    VrmlSFFloat intensity_{1.0f};
    VrmlSFVec3f location_;
    VrmlSFFloat maxBack_{10.0f};
    VrmlSFFloat maxFront_{10.0f};
    VrmlSFFloat minBack_{1.0f};
    VrmlSFFloat minFront_{1.0f};
    VrmlSFFloat priority_{0.0f};
    VrmlSFNode source_;
    VrmlSFBool spatialize_{true};
};

}  // namespace orrery
