// The "IndexedLineSet" node: polylines through the points of its Coordinate node.
// Its interface is exactly the shared indexed-set one.
#pragma once

#include "vrml/nodes/VrmlNodeIndexedSet.h"

class VrmlNodeILineSet : public VrmlNodeIndexedSet {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeILineSet(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNodeILineSet* asILineSet() override { return this; }
    VrmlNode* cloneSelf() const override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

protected:
    VrmlNodeILineSet(const VrmlNodeILineSet& other) = default;
};
