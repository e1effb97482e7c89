#include "orrery/nodes/VrmlNodeCylinder.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeCylinder::fieldTable()
{
    using Self = VrmlNodeCylinder;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::bottom_>("bottom", R::exact(1)),
        vrmlField<&Self::height_>("height", R::exact(2)),
        vrmlField<&Self::radius_>("radius", R::exact(1)),
        vrmlField<&Self::side_>("side", R::exact(1)),
        vrmlField<&Self::top_>("top", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeCylinder::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Cylinder", &newInstance, &VrmlNodeGeometry::declareType, fieldTable());
}

VrmlNode* VrmlNodeCylinder::newInstance(VrmlScene* scene)
{
    return new VrmlNodeCylinder(scene);
}

VrmlNodeCylinder::VrmlNodeCylinder(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodeCylinder::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeCylinder::cloneSelf() const
{
    return new VrmlNodeCylinder(*this);
}

void VrmlNodeCylinder::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeCylinder::printFields(std::ostream& out, int indent) const
{
    printFieldsInOrder(fieldTable(), *this, out, indent,
                       {"bottom", "side", "top", "height", "radius"});
    return out;
}

Viewer::Object VrmlNodeCylinder::makeViewerObject(Viewer* viewer)
{
    return viewer->insertCylinder(height_.get(), radius_.get(), bottom_.get(), side_.get(),
                                  top_.get());
}
