// The "Text" node: lines of text set in the style of its FontStyle node.
#pragma once

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

namespace orrery {

class VrmlNodeText : public VrmlNodeOf<VrmlNodeText, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Text";

    // The scene may be left out, which gives a node that starts with a null scene.
    explicit VrmlNodeText(VrmlScene* scene = nullptr);

    VrmlNodeText* asText() override { return this; }

    // Gives 0 without touching the viewer when there are no strings.
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    const VrmlMFString& getString() const { return string_; }
    // Null when no font style is set, so callers must test it.
    VrmlNode* getFontStyle() const { return fontStyle_.get(); }
    const VrmlMFFloat& getLength() const { return length_; }
    float getMaxExtent() const { return maxExtent_.get(); }

protected:
    // The base template needs this to reach the private field table and the protected copy
    // constructor.
    friend VrmlNodeOf;
    VrmlNodeText(const VrmlNodeText& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFString string_;
    VrmlSFNode fontStyle_;
    VrmlMFFloat length_;
    // The print rule for maxExtent compares with this same 0, so the two must change together.
    VrmlSFFloat maxExtent_{0.0f};
};

}  // namespace orrery
