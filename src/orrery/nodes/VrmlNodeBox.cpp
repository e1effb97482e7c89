#include "orrery/nodes/VrmlNodeBox.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeBox::fieldTable()
{
    using Self = VrmlNodeBox;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::size_>("size", R::near(2, 2, 2)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeBox::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Box", &newInstance, &VrmlNodeGeometry::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeBox::newInstance(VrmlScene* scene)
{
    return new VrmlNodeBox(scene);
}

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodeBox::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeBox::cloneSelf() const
{
    return new VrmlNodeBox(*this);
}

void VrmlNodeBox::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value))
        VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeBox::printFields(std::ostream& out, int) const
{
    if (VrmlFieldTable::shouldWrite(*fieldTable().find("size"), size_)) out << " size " << size_;
    return out;
}

Viewer::Object VrmlNodeBox::makeViewerObject(Viewer* viewer)
{
    return viewer->insertBox(size_.x(), size_.y(), size_.z());
}
