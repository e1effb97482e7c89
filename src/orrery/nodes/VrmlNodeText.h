// The "Text" node: lines of text set in the style of its FontStyle node.
#pragma once

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

class VrmlFieldTable;

class VrmlNodeText : public VrmlNodeGeometry {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeText(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void setField(const char* fieldName, const VrmlField& value) override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    const VrmlMFString& getString() const { return string_; }
    VrmlNode* getFontStyle() const { return fontStyle_.get(); }
    const VrmlMFFloat& getLength() const { return length_; }
    float getMaxExtent() const { return maxExtent_.get(); }

protected:
    VrmlNodeText(const VrmlNodeText& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFString string_;
    VrmlSFNode fontStyle_;
    VrmlMFFloat length_;
    VrmlSFFloat maxExtent_{0.0f};
};
