// The "IndexedFaceSet" node: polygons over the points of its Coordinate node, with
// optional normals, texture coordinates and colours.
#pragma once

#include "orrery/field/VrmlMFInt.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeIndexedSet.h"

namespace orrery {

// Sits on VrmlNodeIndexedSet, which supplies the coordinate and colour side; this class adds
// normals, texture coordinates and the face switches.
class VrmlNodeIFaceSet : public VrmlNodeOf<VrmlNodeIFaceSet, VrmlNodeIndexedSet> {
public:
    static constexpr const char* kTypeName = "IndexedFaceSet";

    explicit VrmlNodeIFaceSet(VrmlScene* scene = nullptr);

    VrmlNodeIFaceSet* asIFaceSet() override { return this; }
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // This and the next getter return the slot uncast, and null when it is empty.
    virtual VrmlNode* getNormal() const { return normal_.get(); }
    virtual VrmlNode* getTexCoord() const { return texCoord_.get(); }
    virtual bool getCcw() const { return ccw_.get(); }
    virtual bool getConvex() const { return convex_.get(); }
    virtual float getCreaseAngle() const { return creaseAngle_.get(); }
    virtual const VrmlMFInt& getNormalIndex() const { return normalIndex_; }
    virtual bool getNormalPerVertex() const { return normalPerVertex_.get(); }
    virtual bool getSolid() const { return solid_.get(); }
    virtual const VrmlMFInt& getTexCoordIndex() const { return texCoordIndex_; }

protected:
    // Opens the protected copy constructor and the private fieldTable() to the base template.
    friend VrmlNodeOf;
    VrmlNodeIFaceSet(const VrmlNodeIFaceSet& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFNode normal_;
    VrmlSFNode texCoord_;
    // The switches and the crease angle start at the values in their print rules in fieldTable().
    // Keep the two equal, since a value matching its rule is not written.
    VrmlSFBool ccw_{true};
    VrmlSFBool convex_{true};
    VrmlSFFloat creaseAngle_{0.0f};
    // Starts empty, which is not written and reaches the viewer as a count of 0.
    VrmlMFInt normalIndex_;
    VrmlSFBool normalPerVertex_{true};
    VrmlSFBool solid_{true};
    // May stay empty; once filled, it needs at least as many entries as the coordinate index list,
    // or makeViewerObject ignores it.
    VrmlMFInt texCoordIndex_;
};

}  // namespace orrery
