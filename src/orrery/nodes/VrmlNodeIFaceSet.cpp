/*
 * Describes the fields that polygon sets add to the indexed-set base, and builds the shell in the
 * viewer. The points, their indices and the colours come from inherited members, the normals and
 * texture coordinates from members of this class. Attached nodes are narrowed to their types,
 * checked and flattened to raw arrays for one viewer call, after which their changed marks are
 * cleared.
 */
#include "orrery/nodes/VrmlNodeIFaceSet.h"

#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeIFaceSet::fieldTable()
{
    using Self = VrmlNodeIFaceSet;
    using R = VrmlPrintRule;
    // Covers only what this class adds; coord_, color_ and their index lists are inherited and not
    // bound here. The two set_ entries bind no member and so are absent from the write order.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_normalIndex", VrmlField::MFINT32),
        vrmlEventIn("set_texCoordIndex", VrmlField::MFINT32),
        vrmlExposedField<&Self::normal_>("normal", R::notNull())
            .constrain<&VrmlNode::asNormal>("Normal"),
        vrmlExposedField<&Self::texCoord_>("texCoord", R::notNull())
            .constrain<&VrmlNode::asTextureCoordinate>("TextureCoordinate"),
        vrmlField<&Self::ccw_>("ccw", R::exact(1)),
        vrmlField<&Self::convex_>("convex", R::exact(1)),
        vrmlField<&Self::creaseAngle_>("creaseAngle", R::exact(0)),
        vrmlField<&Self::normalIndex_>("normalIndex", R::notEmpty()),
        vrmlField<&Self::normalPerVertex_>("normalPerVertex", R::exact(1)),
        vrmlField<&Self::solid_>("solid", R::exact(1)),
        vrmlField<&Self::texCoordIndex_>("texCoordIndex", R::notEmpty()),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"ccw", "convex", "normalPerVertex", "solid",
                                              "creaseAngle", "normal", "normalIndex", "texCoord",
                                              "texCoordIndex"});
    return table;
}

VrmlNodeIFaceSet::VrmlNodeIFaceSet(VrmlScene* scene) : VrmlNodeOf(scene) {}

Viewer::Object VrmlNodeIFaceSet::makeViewerObject(Viewer* viewer)
{
    Viewer::Object handle = 0;
    // Unlike the other attached nodes, this one is required: with no Coordinate node, or no
    // indices, nothing is built and 0 is returned, so render() tries again on the next draw.
    VrmlNodeCoordinate* coordinate = coord_.get() ? coord_.get()->asCoordinate() : nullptr;
    if (coordinate && coordIndex_.size() > 0) {
        const VrmlMFVec3f& points = coordinate->getPoint();
        VrmlNodeTextureCoordinate* texCoord =
            texCoord_.get() ? texCoord_.get()->asTextureCoordinate() : nullptr;
        VrmlNodeNormal* normal = normal_.get() ? normal_.get()->asNormal() : nullptr;
        // Uses the inherited accessor, which may give null; the viewer then gets a null colour
        // array.
        VrmlNodeColor* color = colorNode();

        // With the default switches of this class, the ccw, convex, solid and normal-per-vertex
        // bits are set; the colour bit follows an inherited member.
        unsigned flags = 0;
        if (ccw_.get()) flags |= Viewer::kCcw;
        if (convex_.get()) flags |= Viewer::kConvex;
        if (solid_.get()) flags |= Viewer::kSolid;
        if (colorPerVertex_.get()) flags |= Viewer::kColorPerVertex;
        if (normalPerVertex_.get()) flags |= Viewer::kNormalPerVertex;

        // Too few texture indices: report, and draw as if there were none.
        std::size_t texIndexCount = texCoordIndex_.size();
        const std::int32_t* texIndex = texCoordIndex_.get();
        // The counts include the -1 that ends a face. For one square, coordIndex 0 1 2 3 -1 has
        // five entries, so four texture indices are reported and dropped, while five pass. An
        // empty list is allowed and gives no report.
        if (texCoord && texIndexCount > 0 && texIndexCount < coordIndex_.size()) {
            systemServices->error("IndexedFaceSet: not enough texCoordIndex values (there should be at "
                                  "least as many as coordIndex values).\n");
            // The sizes are cast because %d reads an int from the variable arguments, and a wider
            // size type there would be undefined behaviour.
            systemServices->error("IndexedFaceSet: #coord %d, #coordIndex %d, #texCoord %d, "
                                  "#texCoordIndex %d\n",
                                  static_cast<int>(points.size()), static_cast<int>(coordIndex_.size()),
                                  static_cast<int>(texCoord->getPoint().size()),
                                  static_cast<int>(texIndexCount));
            // Count and pointer are reset together so that the viewer never sees one without the
            // other. The member itself is untouched, so the report comes again at the next build.
            texIndexCount = 0;
            texIndex = nullptr;
        }

        // The texture points are still passed after the reset above; only their index list is
        // gone.
        handle = viewer->insertShell(
            flags, points.size(), points.get(), coordIndex_.size(), coordIndex_.get(),
            texCoord ? texCoord->getPoint().get() : nullptr, texIndexCount, texIndex,
            normal ? normal->getVector().get() : nullptr, normalIndex_.size(), normalIndex_.get(),
            color ? color->getColor().get() : nullptr, colorIndex_.size(), colorIndex_.get());
    }
    // Runs even when no shell was built. render() clears the mark on this node itself, so only the
    // attached nodes are handled here, and empty slots are skipped.
    for (VrmlNode* property : {color_.get(), coord_.get(), normal_.get(), texCoord_.get()})
        if (property) property->clearChanged();
    return handle;
}

}  // namespace orrery
