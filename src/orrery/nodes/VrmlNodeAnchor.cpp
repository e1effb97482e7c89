#include "orrery/nodes/VrmlNodeAnchor.h"

#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/node/VrmlScene.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeAnchor::fieldTable()
{
    using Self = VrmlNodeAnchor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::description_>("description", R::notNull()),
        vrmlExposedField<&Self::parameter_>("parameter", R::notEmpty()),
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeAnchor::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Anchor", &newInstance, &VrmlNodeGroup::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeAnchor::newInstance(VrmlScene* scene)
{
    return new VrmlNodeAnchor(scene);
}

VrmlNodeAnchor::VrmlNodeAnchor(VrmlScene* scene) : VrmlNodeGroup(scene) {}

VrmlNodeDecl* VrmlNodeAnchor::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeAnchor::cloneSelf() const
{
    return new VrmlNodeAnchor(*this);
}

void VrmlNodeAnchor::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGroup::setField(fieldName, value);
}

std::ostream& VrmlNodeAnchor::printFields(std::ostream& out, int indent) const
{
    VrmlNodeGroup::printFields(out, indent);
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeAnchor::render(Viewer* viewer)
{
    viewer->setSensitive(this);
    VrmlNodeGroup::render(viewer);
    viewer->setSensitive(nullptr);
}

void VrmlNodeAnchor::activate()
{
    if (!scene_ || url_.size() == 0) return;
    if (!scene_->loadFirstUrl(&url_, &parameter_)) {
        const char* first = url_.get(0);
        systemServices->warning("Couldn't load URL %s\n", first ? first : "");
    }
}
