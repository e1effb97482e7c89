/*
 * Describes the sweep fields and builds the swept shape in the viewer. The switches become flag
 * bits, and the four lists go over as pairs of count and raw array. Too short a cross section or
 * spine ends the build early with handle 0, which VrmlNodeGeometry::render treats as having no
 * object.
 */
#include "orrery/nodes/VrmlNodeExtrusion.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeExtrusion::fieldTable()
{
    using Self = VrmlNodeExtrusion;
    using R = VrmlPrintRule;
    // The four set_ entries give only a type and bind no member, so the write order below omits
    // them. The lists themselves use always(), so no default test has to be kept in step with
    // their starting values.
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
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"beginCap", "endCap", "ccw", "convex", "solid",
                                              "creaseAngle", "crossSection", "orientation", "scale",
                                              "spine"});
    return table;
}

VrmlNodeExtrusion::VrmlNodeExtrusion(VrmlScene* scene) : VrmlNodeOf(scene) {}

Viewer::Object VrmlNodeExtrusion::makeViewerObject(Viewer* viewer)
{
    // A single spine point gives no stretch to sweep along, hence the minimum of two. The
    // defaults, with five cross-section points and two spine points, pass.
    if (crossSection_.size() < 1 || spine_.size() < 2) return 0;
    unsigned flags = 0;
    if (ccw_.get()) flags |= Viewer::kCcw;
    if (convex_.get()) flags |= Viewer::kConvex;
    if (solid_.get()) flags |= Viewer::kSolid;
    if (beginCap_.get()) flags |= Viewer::kBeginCap;
    if (endCap_.get()) flags |= Viewer::kEndCap;
    // Each count stands right before its own array; a default node passes 1 orientation, 1 scale,
    // 5 cross-section points and 2 spine points.
    return viewer->insertExtrusion(flags, orientation_.size(), orientation_.get(), scale_.size(),
                                   scale_.get(), crossSection_.size(), crossSection_.get(),
                                   spine_.size(), spine_.get());
}

}  // namespace orrery
