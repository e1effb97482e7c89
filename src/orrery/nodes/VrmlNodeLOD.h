// The "LOD" node: draws one of its levels, chosen by the viewer's distance from
// center against the range list. Not a group: its levels receive no enclosing
// transform.
#pragma once

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

#include <cstddef>

namespace orrery {

class VrmlNodeLOD : public VrmlNodeOf<VrmlNodeLOD, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "LOD";

    explicit VrmlNodeLOD(VrmlScene* scene = nullptr);

    VrmlNodeLOD* asLOD() override { return this; }
    void render(Viewer* viewer) override;

    virtual const VrmlMFFloat& getRange() const { return range_; }
    virtual const VrmlSFVec3f& getCenter() const { return center_; }
    const VrmlMFNode& getLevel() const { return level_; }

    // Index of the level drawn for a squared viewing distance (levels must not be empty).
    std::size_t levelIndexFor(double squaredDistance) const;

protected:
    friend VrmlNodeOf;
    VrmlNodeLOD(const VrmlNodeLOD& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFNode level_;
    VrmlSFVec3f center_;
    VrmlMFFloat range_;
};

}  // namespace orrery
