// The "IndexedLineSet" node: polylines through the points of its Coordinate node.
// Its interface is exactly the shared indexed-set one.
#pragma once

#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeIndexedSet.h"

namespace orrery {

class VrmlNodeILineSet : public VrmlNodeOf<VrmlNodeILineSet, VrmlNodeIndexedSet> {
public:
    static constexpr const char* kTypeName = "IndexedLineSet";

    explicit VrmlNodeILineSet(VrmlScene* scene = nullptr);

    VrmlNodeILineSet* asILineSet() override { return this; }
    Viewer::Object makeViewerObject(Viewer* viewer) override;

protected:
    friend VrmlNodeOf;
    VrmlNodeILineSet(const VrmlNodeILineSet& other) = default;
    // No entries of its own (the shared ones come from the base).
    static const VrmlFieldTable& fieldTable() { return VrmlFieldTable::none(); }
};

}  // namespace orrery
