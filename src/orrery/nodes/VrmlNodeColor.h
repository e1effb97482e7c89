// The "Color" node: the colours that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFColor.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeColor : public VrmlNodeOf<VrmlNodeColor, VrmlNode> {
public:
    static constexpr const char* kTypeName = "Color";

    explicit VrmlNodeColor(VrmlScene* scene = nullptr);

    // Gives code holding a plain VrmlNode pointer the way to the colours; ElevationGrid draws
    // through it and constrains its color field with it.
    VrmlNodeColor* asColor() override { return this; }

    const VrmlMFColor& getColor() const { return color_; }

protected:
    // Opens the protected copy constructor and the private fieldTable() to the base template.
    friend VrmlNodeOf;
    VrmlNodeColor(const VrmlNodeColor& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFColor color_;
};

}  // namespace orrery
