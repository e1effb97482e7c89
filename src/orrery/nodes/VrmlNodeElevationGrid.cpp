/*
 * Describes a height field and its optional colour, normal and texture coordinate nodes, and
 * builds the viewer object from them. VrmlNodeGeometry::render calls makeViewerObject when it
 * holds no usable handle. That method turns the switches into flag bits, takes raw arrays from the
 * attached nodes, and finally clears the changed marks on those nodes.
 */
#include "orrery/nodes/VrmlNodeElevationGrid.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeElevationGrid::fieldTable()
{
    using Self = VrmlNodeElevationGrid;
    using R = VrmlPrintRule;
    // set_height gives a type but no member, so it has no value to write and is missing from the
    // write order below. The three node slots are each tied to one node type by the cast that
    // makeViewerObject later uses.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_height", VrmlField::MFFLOAT),
        vrmlExposedField<&Self::color_>("color", R::notNull())
            .constrain<&VrmlNode::asColor>("Color"),
        vrmlExposedField<&Self::normal_>("normal", R::notNull())
            .constrain<&VrmlNode::asNormal>("Normal"),
        vrmlExposedField<&Self::texCoord_>("texCoord", R::notNull())
            .constrain<&VrmlNode::asTextureCoordinate>("TextureCoordinate"),
        vrmlField<&Self::ccw_>("ccw", R::exact(1)),
        vrmlField<&Self::colorPerVertex_>("colorPerVertex", R::exact(1)),
        vrmlField<&Self::creaseAngle_>("creaseAngle", R::exact(0)),
        vrmlField<&Self::height_>("height", R::notEmpty()),
        vrmlField<&Self::normalPerVertex_>("normalPerVertex", R::exact(1)),
        vrmlField<&Self::solid_>("solid", R::exact(1)),
        vrmlField<&Self::xDimension_>("xDimension", R::exact(0)),
        vrmlField<&Self::xSpacing_>("xSpacing", R::exact(1)),
        vrmlField<&Self::zDimension_>("zDimension", R::exact(0)),
        vrmlField<&Self::zSpacing_>("zSpacing", R::exact(1)),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"color", "normal", "texCoord", "ccw",
                                              "colorPerVertex", "normalPerVertex", "solid",
                                              "creaseAngle", "height", "xDimension", "xSpacing",
                                              "zDimension", "zSpacing"});
    return table;
}

VrmlNodeElevationGrid::VrmlNodeElevationGrid(VrmlScene* scene) : VrmlNodeOf(scene) {}

VrmlNodeColor* VrmlNodeElevationGrid::colorNode()
{
    // The slot is tested first because the cast is called through the pointer; an empty slot gives
    // null.
    return color_.get() ? color_.get()->asColor() : nullptr;
}

Viewer::Object VrmlNodeElevationGrid::makeViewerObject(Viewer* viewer)
{
    Viewer::Object handle = 0;
    // Without heights the handle stays 0. render() takes 0 as having no object, so it calls this
    // method again on the next draw.
    if (height_.size() > 0) {
        // Each attached node is optional: an empty slot, or a cast that gives null, ends up as a
        // null array in the viewer call.
        VrmlNodeTextureCoordinate* texCoord =
            texCoord_.get() ? texCoord_.get()->asTextureCoordinate() : nullptr;
        VrmlNodeNormal* normal = normal_.get() ? normal_.get()->asNormal() : nullptr;
        VrmlNodeColor* color = colorNode();
        unsigned flags = 0;
        // A node with default switches sets all four bits.
        if (ccw_.get()) flags |= Viewer::kCcw;
        if (solid_.get()) flags |= Viewer::kSolid;
        if (colorPerVertex_.get()) flags |= Viewer::kColorPerVertex;
        if (normalPerVertex_.get()) flags |= Viewer::kNormalPerVertex;
        handle = viewer->insertElevationGrid(
            flags, xDimension_.get(), zDimension_.get(), height_.get(), xSpacing_.get(),
            zSpacing_.get(), texCoord ? texCoord->getPoint().get() : nullptr,
            normal ? normal->getVector().get() : nullptr, color ? color->getColor().get() : nullptr);
    }
    // render() clears the mark on the geometry itself after this call, while the attached nodes
    // are cleared here. This stands outside the height test, so it also happens when nothing was
    // built.
    if (color_.get()) color_.get()->clearChanged();
    if (normal_.get()) normal_.get()->clearChanged();
    if (texCoord_.get()) texCoord_.get()->clearChanged();
    return handle;
}

}  // namespace orrery
