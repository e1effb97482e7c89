#include "orrery/nodes/VrmlNodeExtrusion.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>

const VrmlFieldTable& VrmlNodeExtrusion::fieldTable()
{
    using Self = VrmlNodeExtrusion;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_crossSection", VrmlField::MFVEC2F),
        vrmlEventIn("set_orientation", VrmlField::MFROTATION),
        vrmlEventIn("set_scale", VrmlField::MFVEC2F),
        vrmlEventIn("set_spine", VrmlField::MFVEC3F),
        vrmlField<&Self::beginCap_>("beginCap", R::exact(1)),
        vrmlField<&Self::ccw_>("ccw", R::exact(1)),
        vrmlField<&Self::convex_>("convex", R::exact(1)),
        vrmlField<&Self::creaseAngle_>("creaseAngle", R::exact(0)),
        vrmlField<&Self::crossSection_>("crossSection", R::always()),
        vrmlField<&Self::endCap_>("endCap", R::exact(1)),
        vrmlField<&Self::orientation_>("orientation", R::always()),
        vrmlField<&Self::scale_>("scale", R::always()),
        vrmlField<&Self::solid_>("solid", R::exact(1)),
        vrmlField<&Self::spine_>("spine", R::always()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeExtrusion::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Extrusion", &newInstance, &VrmlNodeGeometry::declareType, fieldTable());
}

VrmlNode* VrmlNodeExtrusion::newInstance(VrmlScene* scene)
{
    return new VrmlNodeExtrusion(scene);
}

VrmlNodeExtrusion::VrmlNodeExtrusion(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeDecl* VrmlNodeExtrusion::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeExtrusion::cloneSelf() const
{
    return new VrmlNodeExtrusion(*this);
}

void VrmlNodeExtrusion::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGeometry::setField(fieldName, value);
}

std::ostream& VrmlNodeExtrusion::printFields(std::ostream& out, int indent) const
{
    printFieldsInOrder(fieldTable(), *this, out, indent,
                       {"beginCap", "endCap", "ccw", "convex", "solid", "creaseAngle", "crossSection", "orientation", "scale", "spine"});
    return out;
}

Viewer::Object VrmlNodeExtrusion::makeViewerObject(Viewer* viewer)
{
    if (crossSection_.size() < 1 || spine_.size() < 2) return 0;
    unsigned flags = 0;
    if (ccw_.get()) flags |= Viewer::kCcw;
    if (convex_.get()) flags |= Viewer::kConvex;
    if (solid_.get()) flags |= Viewer::kSolid;
    if (beginCap_.get()) flags |= Viewer::kBeginCap;
    if (endCap_.get()) flags |= Viewer::kEndCap;
    return viewer->insertExtrusion(flags, orientation_.size(), orientation_.get(), scale_.size(),
                                   scale_.get(), crossSection_.size(), crossSection_.get(),
                                   spine_.size(), spine_.get());
}
