#include "orrery/nodes/VrmlNodeSphere.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeSphere::fieldTable()
{
    using Self = VrmlNodeSphere;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::radius_>("radius", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeSphere::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Sphere", &newInstance, &VrmlNodeGeometry::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeSphere::newInstance(VrmlScene* scene)
{
    return new VrmlNodeSphere(scene);
}

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodeSphere::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeSphere::cloneSelf() const
{
    return new VrmlNodeSphere(*this);
}

void VrmlNodeSphere::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value))
        VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeSphere::printFields(std::ostream& out, int) const
{
    if (VrmlFieldTable::shouldWrite(*fieldTable().find("radius"), radius_))
        out << "radius " << radius_;
    return out;
}

Viewer::Object VrmlNodeSphere::makeViewerObject(Viewer* viewer)
{
    return viewer->insertSphere(radius_.get());
}
