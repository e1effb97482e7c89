// Base of IndexedFaceSet and IndexedLineSet: the colour and coordinate fields and
// their index lists. It has no type name of its own.
#pragma once

#include "orrery/field/VrmlMFInt.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeIndexedSet : public VrmlNodeOf<VrmlNodeIndexedSet, VrmlNodeGeometry> {
public:
    // No type of its own: the shared entries join each subclass's declaration.
    static constexpr const char* kTypeName = nullptr;

    explicit VrmlNodeIndexedSet(VrmlScene* scene = nullptr);

    VrmlNodeColor* colorNode() override;

    virtual VrmlNode* getCoord() const { return coord_.get(); }
    virtual const VrmlMFInt& getColorIndex() const { return colorIndex_; }
    virtual bool getColorPerVertex() const { return colorPerVertex_.get(); }
    virtual const VrmlMFInt& getCoordIndex() const { return coordIndex_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeIndexedSet(const VrmlNodeIndexedSet& other) = default;

    static const VrmlFieldTable& fieldTable();

    VrmlSFNode color_;
    VrmlSFNode coord_;
    VrmlMFInt colorIndex_;
    VrmlSFBool colorPerVertex_{true};
    VrmlMFInt coordIndex_;
};

}  // namespace orrery
