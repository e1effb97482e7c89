// The "LOD" node: draws one of its levels, chosen by the viewer's distance from
// center against the range list. Not a group: its levels receive no enclosing
// transform.
#pragma once

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"

#include <cstddef>

class VrmlFieldTable;

class VrmlNodeLOD : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeLOD(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    VrmlNodeLOD* asLOD() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;

    virtual const VrmlMFFloat& getRange() const { return range_; }
    virtual const VrmlSFVec3f& getCenter() const { return center_; }
    const VrmlMFNode& getLevel() const { return level_; }

    // Index of the level drawn for a squared viewing distance (levels must not be empty).
    std::size_t levelIndexFor(double squaredDistance) const;

protected:
    VrmlNodeLOD(const VrmlNodeLOD& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFNode level_;
    VrmlSFVec3f center_;
    VrmlMFFloat range_;
};
