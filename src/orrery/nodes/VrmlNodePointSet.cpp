#include "orrery/nodes/VrmlNodePointSet.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"

#include <ostream>

const VrmlFieldTable& VrmlNodePointSet::fieldTable()
{
    using Self = VrmlNodePointSet;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::color_>("color", R::notNull())
            .constrain<&VrmlNode::asColor>("Color"),
        vrmlExposedField<&Self::coord_>("coord", R::notNull())
            .constrain<&VrmlNode::asCoordinate>("Coordinate"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodePointSet::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "PointSet", &newInstance, &VrmlNodeGeometry::declareType, fieldTable());
}

VrmlNode* VrmlNodePointSet::newInstance(VrmlScene* scene)
{
    return new VrmlNodePointSet(scene);
}

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodePointSet::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodePointSet::cloneSelf() const
{
    return new VrmlNodePointSet(*this);
}

void VrmlNodePointSet::cloneChildren(VrmlScope* scope)
{
    VrmlNodeGeometry::cloneChildren(scope);
    fieldTable().cloneChildren(*this, scope);
}

void VrmlNodePointSet::cloneRoutes(VrmlScope* scope)
{
    VrmlNodeGeometry::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodePointSet::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    VrmlNodeGeometry::addToScene(scene, relativeUrl);
    fieldTable().addToScene(*this, scene, relativeUrl);
}

bool VrmlNodePointSet::isChanged()
{
    return VrmlNodeGeometry::isChanged() || fieldTable().isChanged(*this);
}

void VrmlNodePointSet::clearCloneMarks()
{
    VrmlNodeGeometry::clearCloneMarks();
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodePointSet::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodePointSet::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

// colorNode is not overridden: a PointSet answers null although it has colours.
Viewer::Object VrmlNodePointSet::makeViewerObject(Viewer* viewer)
{
    Viewer::Object handle = 0;
    if (VrmlNodeCoordinate* coordinate = coord_.get() ? coord_.get()->asCoordinate() : nullptr) {
        VrmlNodeColor* color = color_.get() ? color_.get()->asColor() : nullptr;
        const VrmlMFVec3f& points = coordinate->getPoint();
        handle = viewer->insertPointSet(points.size(), points.get(),
                                        color ? color->getColor().get() : nullptr);
    }
    if (color_.get()) color_.get()->clearChanged();
    if (coord_.get()) coord_.get()->clearChanged();
    return handle;
}
