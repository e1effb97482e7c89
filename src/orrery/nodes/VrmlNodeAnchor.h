// The "Anchor" node: a group that, when activated by the pointer, loads the world
// (or viewpoint) its url list names.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeAnchor : public VrmlNodeOf<VrmlNodeAnchor, VrmlNodeGroup> {
public:
    static constexpr const char* kTypeName = "Anchor";
    // The group's fields are written before description, parameter and url.
    static constexpr bool kInheritedFieldsFirst = true;

    explicit VrmlNodeAnchor(VrmlScene* scene = nullptr);

    VrmlNodeAnchor* asAnchor() override { return this; }
    // Draws the children as pointer-sensitive on behalf of this Anchor.
    void render(Viewer* viewer) override;

    // Asks the scene to load the url list (with the parameters); warns when that fails.
    void activate();

    const VrmlSFString& getDescription() const { return description_; }
    const VrmlMFString& getParameter() const { return parameter_; }
    const VrmlMFString& getUrl() const { return url_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeAnchor(const VrmlNodeAnchor& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlSFString description_;
    VrmlMFString parameter_;
    VrmlMFString url_;
};

}  // namespace orrery
