// Extrusion to mesh: the extrusion's face set, with VRML97's default texture coordinates and
// the hard edges of its crease angle, goes through the face-set writer.
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/geometry/CreaseNormals.h"
#include "orrery/geometry/ExtrusionMesh.h"
#include "writer/FieldArrays.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// Gathers the node's fields in one place, so that the check before conversion and the build itself
// work from the same shape.
ExtrusionShape extrusionShape(VrmlNodeExtrusion& extrusion)
{
    ExtrusionShape shape;
    shape.crossSection = scalarsOf(extrusion.getCrossSection());
    shape.spine = scalarsOf(extrusion.getSpine());
    shape.scale = scalarsOf(extrusion.getScale());
    shape.orientation = scalarsOf(extrusion.getOrientation());
    shape.beginCap = extrusion.getBeginCap();
    shape.endCap = extrusion.getEndCap();
    shape.ccw = extrusion.getCcw();
    return shape;
}

}  // namespace

// Tells whether the extrusion can be built; the answer does not depend on showWarnings, which only
// decides whether a refusal is explained.
bool SceneWriter::extrusionIsWritable(VrmlNodeExtrusion& extrusion)
{
    const ExtrusionShape shape = extrusionShape(extrusion);
    if (extrusionIsBuildable(shape)) return true;
    if (options_.showWarnings) {
        // The lists are flat numbers, three to a spine point and two to a crossSection point: 12
        // spine numbers count as 4 points.
        const std::string sizes = std::to_string(shape.spine.size() / 3) + " spine and " +
                                  std::to_string(shape.crossSection.size() / 2) + " crossSection points";
        // Six spine numbers and four crossSection numbers are two points of each, the least that
        // can span a surface. With both present the refusal is put down to the vertex limit; a
        // spine of one point gets the "no surface" message.
        diag(shape.spine.size() >= 6 && shape.crossSection.size() >= 4
                 ? "Sorry, an Extrusion of " + sizes + " has more than " + std::to_string(kMaxExtrusionVertices) +
                       " vertices; it is left out\n"
                 : "Sorry, an Extrusion of " + sizes + " has no surface; it is left out\n");
    }
    return false;
}

void SceneWriter::convertExtrusion(VrmlNodeExtrusion& extrusion)
{
    logNode(&extrusion, "Extrusion");
    if (verbose()) diag("\n");
    GeneratedMesh mesh = buildExtrusion(extrusionShape(extrusion));
    // Must run before the normals are handed to data below, since it is what fills them in from
    // the crease angle.
    addCreaseNormals(mesh, extrusion.getCreaseAngle());

    FaceSetData data;
    data.hasCoord = true;
    data.points = mesh.points;
    data.coordIndex = mesh.coordIndex;
    data.creaseAngle = extrusion.getCreaseAngle();
    data.normals = mesh.normals;
    data.normalIndex = mesh.normalIndex;
    data.normalPerVertex = mesh.normalPerVertex;
    // Texture coordinates come with an index list of their own, so a corner can use a different
    // number for its texture point than for its position.
    data.hasTexCoord = true;
    data.texCoords = mesh.texCoords;
    data.texCoordIndex = mesh.texCoordIndex;
    if (mesh.clampedValues > 0) reportClampedValues(extrusion, mesh.clampedValues);
    writeFaceSet(data);
}

}  // namespace vr2tarn
