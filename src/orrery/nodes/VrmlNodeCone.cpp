#include "orrery/nodes/VrmlNodeCone.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeCone::fieldTable()
{
    using Self = VrmlNodeCone;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::bottom_>("bottom", R::exact(1)),
        vrmlField<&Self::bottomRadius_>("bottomRadius", R::exact(1)),
        vrmlField<&Self::height_>("height", R::exact(2)),
        vrmlField<&Self::side_>("side", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeCone::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Cone", &newInstance, &VrmlNodeGeometry::declareType, fieldTable());
}

VrmlNode* VrmlNodeCone::newInstance(VrmlScene* scene)
{
    return new VrmlNodeCone(scene);
}

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodeCone::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeCone::cloneSelf() const
{
    return new VrmlNodeCone(*this);
}

void VrmlNodeCone::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeCone::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

Viewer::Object VrmlNodeCone::makeViewerObject(Viewer* viewer)
{
    return viewer->insertCone(height_.get(), bottomRadius_.get(), bottom_.get(), side_.get());
}
