// ElevationGrid to mesh: the grid's face set goes through the face-set writer with the node's
// own colours, normals and texture coordinates (per vertex by vertex number, per quad by face
// number), or VRML97's defaults where the node has none.
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"
#include "orrery/geometry/CreaseNormals.h"
#include "orrery/geometry/ElevationGridMesh.h"
#include "writer/FieldArrays.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

ElevationGridShape gridShape(VrmlNodeElevationGrid& grid)
{
    ElevationGridShape shape;
    shape.xDimension = grid.getXDimension();
    shape.zDimension = grid.getZDimension();
    shape.xSpacing = grid.getXSpacing();
    shape.zSpacing = grid.getZSpacing();
    shape.height = scalarsOf(grid.getHeight());
    shape.ccw = grid.getCcw();
    return shape;
}

// The node's normals where it has them (numbered like the vertices or the quads, which an
// empty normalIndex gives), else the normals of its crease angle.
void chooseNormals(VrmlNodeElevationGrid& grid, GeneratedMesh& mesh, FaceSetData& data)
{
    VrmlNode* normalNode = grid.getNormal();
    VrmlNodeNormal* normal = normalNode != nullptr ? normalNode->asNormal() : nullptr;
    if (normal != nullptr) {
        data.normals = scalarsOf(normal->getVector());
        mesh.normalPerVertex = grid.getNormalPerVertex();
    } else {
        addCreaseNormals(mesh, grid.getCreaseAngle());
        data.normals = mesh.normals;
    }
}

}  // namespace

bool SceneWriter::elevationGridIsWritable(VrmlNodeElevationGrid& grid)
{
    if (elevationGridIsBuildable(gridShape(grid))) return true;
    if (options_.showWarnings)
        diag("Sorry, an ElevationGrid of " + std::to_string(grid.getXDimension()) + " by " +
             std::to_string(grid.getZDimension()) + " points with " + std::to_string(grid.getHeight().size()) +
             " heights has no quads; it is left out\n");
    return false;
}

void SceneWriter::convertElevationGrid(VrmlNodeElevationGrid& grid)
{
    logNode(&grid, "Elevation Grid");
    if (verbose()) diag("\n");
    GeneratedMesh mesh = buildElevationGrid(gridShape(grid));

    FaceSetData data;
    data.hasCoord = true;
    data.points = mesh.points;
    data.coordIndex = mesh.coordIndex;
    data.creaseAngle = grid.getCreaseAngle();
    chooseNormals(grid, mesh, data);
    data.normalIndex = mesh.normalIndex;
    data.normalPerVertex = mesh.normalPerVertex;

    if (VrmlNodeColor* color = grid.colorNode()) {
        data.hasColor = true;
        data.colors = scalarsOf(color->getColor());
        data.colorPerVertex = grid.getColorPerVertex();
    }

    data.hasTexCoord = true;
    VrmlNode* texCoordNode = grid.getTexCoord();
    VrmlNodeTextureCoordinate* texCoord = texCoordNode != nullptr ? texCoordNode->asTextureCoordinate() : nullptr;
    data.texCoords = texCoord != nullptr ? scalarsOf(texCoord->getPoint()) : std::span<const float>(mesh.texCoords);
    if (mesh.clampedValues > 0) reportClampedValues(grid, mesh.clampedValues);
    writeFaceSet(data);
}

}  // namespace vr2tarn
