// The "Anchor" node: a group that, when activated by the pointer, loads the world
// (or viewpoint) its url list names.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNodeGroup.h"

class VrmlNodeAnchor : public VrmlNodeGroup {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeAnchor(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeAnchor* asAnchor() override { return this; }
    void setField(const char* fieldName, const VrmlField& value) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    // Draws the children as pointer-sensitive on behalf of this Anchor.
    void render(Viewer* viewer) override;

    // Asks the scene to load the url list (with the parameters); warns when that fails.
    void activate();

    const VrmlSFString& getDescription() const { return description_; }
    const VrmlMFString& getParameter() const { return parameter_; }
    const VrmlMFString& getUrl() const { return url_; }

protected:
    VrmlNodeAnchor(const VrmlNodeAnchor& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFString description_;
    VrmlMFString parameter_;
    VrmlMFString url_;
};
