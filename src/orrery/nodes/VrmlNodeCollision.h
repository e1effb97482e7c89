// The "Collision" node: a group with a collide switch and an optional proxy
// geometry. No collision detection exists here, so collideTime is never sent.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeCollision : public VrmlNodeOf<VrmlNodeCollision, VrmlNodeGroup> {
public:
    static constexpr const char* kTypeName = "Collision";

    explicit VrmlNodeCollision(VrmlScene* scene = nullptr);

    bool getCollide() const { return collide_.get(); }
    VrmlNode* getProxy() const { return proxy_.get(); }
    double getCollideTime() const { return collideTime_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeCollision(const VrmlNodeCollision& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool collide_{true};
    VrmlSFNode proxy_;
    VrmlSFTime collideTime_;
};

}  // namespace orrery
