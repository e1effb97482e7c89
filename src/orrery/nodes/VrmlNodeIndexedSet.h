// Base of IndexedFaceSet and IndexedLineSet: the colour and coordinate fields and
// their index lists. It has no type name of its own.
#pragma once

#include "orrery/field/VrmlMFInt.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodeIndexedSet : public VrmlNodeGeometry {
public:
    // Adds the shared entries to a subclass's declaration.
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl);

    explicit VrmlNodeIndexedSet(VrmlScene* scene = nullptr);

    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    VrmlNodeColor* colorNode() override;

    virtual VrmlNode* getCoord() const { return coord_.get(); }
    virtual const VrmlMFInt& getColorIndex() const { return colorIndex_; }
    virtual bool getColorPerVertex() const { return colorPerVertex_.get(); }
    virtual const VrmlMFInt& getCoordIndex() const { return coordIndex_; }

protected:
    VrmlNodeIndexedSet(const VrmlNodeIndexedSet& other) = default;

    static const VrmlFieldTable& fieldTable();

    VrmlSFNode color_;
    VrmlSFNode coord_;
    VrmlMFInt colorIndex_;
    VrmlSFBool colorPerVertex_{true};
    VrmlMFInt coordIndex_;
};
