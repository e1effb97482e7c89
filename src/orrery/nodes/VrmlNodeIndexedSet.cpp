#include "orrery/nodes/VrmlNodeIndexedSet.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/nodes/VrmlNodeColor.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeIndexedSet::fieldTable()
{
    using Self = VrmlNodeIndexedSet;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_colorIndex", VrmlField::MFINT32),
        vrmlEventIn("set_coordIndex", VrmlField::MFINT32),
        vrmlExposedField<&Self::color_>("color", R::notNull())
            .constrain<&VrmlNode::asColor>("Color"),
        vrmlExposedField<&Self::coord_>("coord", R::notNull())
            .constrain<&VrmlNode::asCoordinate>("Coordinate"),
        vrmlField<&Self::colorIndex_>("colorIndex", R::notEmpty()),
        vrmlField<&Self::colorPerVertex_>("colorPerVertex", R::exact(1)),
        vrmlField<&Self::coordIndex_>("coordIndex", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeIndexedSet::declareType(VrmlNodeDecl* decl)
{
    VrmlNodeGeometry::declareType(decl);
    fieldTable().declare(decl);
    return decl;
}

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

void VrmlNodeIndexedSet::cloneChildren(VrmlScope* scope)
{
    VrmlNodeGeometry::cloneChildren(scope);
    fieldTable().cloneChildren(*this, scope);
}

void VrmlNodeIndexedSet::cloneRoutes(VrmlScope* scope)
{
    VrmlNodeGeometry::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodeIndexedSet::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    VrmlNodeGeometry::addToScene(scene, relativeUrl);
    fieldTable().addToScene(*this, scene, relativeUrl);
}

bool VrmlNodeIndexedSet::isChanged()
{
    return VrmlNodeGeometry::isChanged() || fieldTable().isChanged(*this);
}

void VrmlNodeIndexedSet::clearCloneMarks()
{
    VrmlNodeGeometry::clearCloneMarks();
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodeIndexedSet::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeIndexedSet::printFields(std::ostream& out, int indent) const
{
    printFieldsInOrder(fieldTable(), *this, out, indent,
                       {"color", "colorIndex", "colorPerVertex", "coord", "coordIndex"});
    return out;
}

VrmlNodeColor* VrmlNodeIndexedSet::colorNode()
{
    return color_.get() ? color_.get()->asColor() : nullptr;
}
