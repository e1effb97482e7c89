// The "TextureCoordinate" node: the 2-D texture points that geometry nodes index.
#pragma once

#include "orrery/field/VrmlMFVec2f.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeTextureCoordinate : public VrmlNodeOf<VrmlNodeTextureCoordinate, VrmlNode> {
public:
    static constexpr const char* kTypeName = "TextureCoordinate";

    explicit VrmlNodeTextureCoordinate(VrmlScene* scene = nullptr);

    // Code that holds a plain VrmlNode reaches the points through this call, with no cast.
    VrmlNodeTextureCoordinate* asTextureCoordinate() override { return this; }

    // A reference into the node, so it is valid only as long as the node lives.
    const VrmlMFVec2f& getPoint() const { return point_; }

protected:
    // Opens the private field table and protected copy constructor to the base template.
    friend VrmlNodeOf;
    VrmlNodeTextureCoordinate(const VrmlNodeTextureCoordinate& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFVec2f point_;
};

}  // namespace orrery
