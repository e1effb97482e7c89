// The WorldInfo node: a title and free-form information about the world. It has
// no behaviour; the reader keeps it and the VRML text writer writes it back.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeWorldInfo : public VrmlNodeOf<VrmlNodeWorldInfo, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "WorldInfo";

    explicit VrmlNodeWorldInfo(VrmlScene* scene = nullptr);

    const VrmlMFString& getInfo() const { return info_; }
    const VrmlSFString& getTitle() const { return title_; }

private:
    friend VrmlNodeOf;
    VrmlNodeWorldInfo(const VrmlNodeWorldInfo& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlMFString info_;
    VrmlSFString title_;
};

}  // namespace orrery
