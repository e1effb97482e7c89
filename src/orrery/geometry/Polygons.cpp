// The polygons of the face-set-like nodes (IndexedFaceSet, ElevationGrid, Extrusion): the
// node's faces, cleaned and turned to face the front, with every attribute resolved per corner.
#include "orrery/geometry/Polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

#include "orrery/field/Fields.h"
#include "orrery/geometry/CreaseNormals.h"
#include "orrery/geometry/ElevationGridMesh.h"
#include "orrery/geometry/ExtrusionMesh.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCone.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeCylinder.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeSphere.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"

namespace orrery {

namespace {

template <typename Field>
std::span<const typename Field::ScalarType> scalars(const Field& field)
{
    return {field.get(), field.size() * static_cast<std::size_t>(Field::kScalarsPerElement)};
}

// One attribute list of a source: its values (`width` floats each) and how corners choose
// them (per vertex: by index list or vertex number; per face: by index list or face number).
struct Attribute {
    bool given = false;
    std::span<const float> values;
    std::size_t width = 3;
    std::span<const int32_t> index;
    bool perVertex = true;
};

// A source of polygons in VRML's indexed form.
struct Source {
    std::span<const float> points;
    std::span<const int32_t> coordIndex;
    bool ccw = true;
    float creaseAngle = 0;
    Attribute normals, texCoords, colors;
};

// A corner of the cleaned mesh: its position in the source's coordIndex and its face number.
struct Corner {
    std::size_t position;
    std::size_t face;
};

// The value numbers of an attribute for every corner, or nothing when a corner has none in
// range (the attribute is then treated as absent).
bool chooseValues(const Attribute& a, std::span<const int32_t> coordIndex, const std::vector<Corner>& corners,
                  std::vector<int32_t>& chosen)
{
    if (!a.given) return false;
    const std::size_t count = a.values.size() / a.width;
    chosen.clear();
    chosen.reserve(corners.size());
    for (const Corner& c : corners) {
        if (c.position == SIZE_MAX) {
            chosen.push_back(-1);
            continue;
        }
        const std::size_t key = a.perVertex ? c.position : c.face;
        long long number;
        if (!a.index.empty()) {
            if (key >= a.index.size()) return false;
            number = a.index[key];
        } else {
            number = a.perVertex ? coordIndex[c.position] : static_cast<long long>(c.face);
        }
        if (number < 0 || static_cast<std::size_t>(number) >= count) return false;
        chosen.push_back(static_cast<int32_t>(number));
    }
    return true;
}

// VRML97's default texture coordinates of a face set: the bounding box's longest side
// (X before Y before Z on a tie) runs s from 0 to 1, the second longest t from 0, at the
// same scale.
void defaultTexCoords(PolygonMesh& mesh)
{
    const std::size_t n = mesh.points.size() / 3;
    std::array<float, 3> low{0, 0, 0}, high{0, 0, 0};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t d = 0; d < 3; ++d) {
            const float v = mesh.points[3 * i + d];
            low[d] = i == 0 ? v : std::min(low[d], v);
            high[d] = i == 0 ? v : std::max(high[d], v);
        }
    std::array<std::size_t, 3> axes{0, 1, 2};
    std::stable_sort(axes.begin(), axes.end(),
                     [&](std::size_t a, std::size_t b) { return high[a] - low[a] > high[b] - low[b]; });
    const std::size_t s = axes[0], t = axes[1];
    const double size = high[s] - low[s] > 0 ? double(high[s]) - low[s] : 1.0;
    mesh.texCoords.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        mesh.texCoords.push_back(static_cast<float>((mesh.points[3 * i + s] - double(low[s])) / size));
        mesh.texCoords.push_back(static_cast<float>((mesh.points[3 * i + t] - double(low[t])) / size));
    }
    mesh.texCoordIndex = mesh.coordIndex;
}

void copyValues(const Attribute& a, const std::vector<int32_t>& chosen, std::vector<float>& values,
                std::vector<int32_t>& index)
{
    values.assign(a.values.begin(), a.values.end());
    index = chosen;
}

// Per-corner normals of the crease angle for the cleaned faces.
void creaseNormals(PolygonMesh& mesh, float creaseAngle)
{
    GeneratedMesh faces;
    faces.points = mesh.points;
    faces.coordIndex = mesh.coordIndex;
    // Every corner needs a normal: from a crease angle of pi on, all faces at a vertex count.
    const float largest = std::nextafter(std::numbers::pi_v<float>, 0.0f);
    addCreaseNormals(faces, std::min(creaseAngle, largest));
    mesh.normals = std::move(faces.normals);
    if (faces.normalPerVertex) {
        mesh.normalIndex = std::move(faces.normalIndex);
        return;
    }
    mesh.normalIndex.clear();
    int32_t face = 0;
    for (int32_t v : mesh.coordIndex) mesh.normalIndex.push_back(v == -1 ? (face++, -1) : face);
}

void normalizeAll(std::vector<float>& normals)
{
    for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
        const double x = normals[i], y = normals[i + 1], z = normals[i + 2];
        const double length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0) || !std::isfinite(length)) continue;
        normals[i] = static_cast<float>(x / length);
        normals[i + 1] = static_cast<float>(y / length);
        normals[i + 2] = static_cast<float>(z / length);
    }
}

PolygonMesh resolve(const Source& source)
{
    PolygonMesh mesh;
    mesh.points.assign(source.points.begin(), source.points.end());
    const std::size_t pointCount = source.points.size() / 3;
    const std::span<const int32_t> index = source.coordIndex;

    // Faces that name their points and have three distinct corners, without corners that
    // repeat the one before, turned round for ccw FALSE. Separators get a position of SIZE_MAX.
    std::vector<Corner> corners;
    std::vector<std::size_t> face;
    std::size_t start = 0, faceNumber = 0;
    while (start < index.size()) {
        std::size_t end = start;
        bool named = true;
        face.clear();
        for (; end < index.size() && index[end] != -1; ++end) {
            named = named && index[end] >= 0 && static_cast<std::size_t>(index[end]) < pointCount;
            if (face.empty() || index[face.back()] != index[end]) face.push_back(end);
        }
        while (face.size() > 1 && index[face.back()] == index[face.front()]) face.pop_back();
        std::size_t distinct = 0;
        for (std::size_t k = 0; k < face.size() && distinct < 3; ++k) {
            bool seen = false;
            for (std::size_t m = 0; m < k && !seen; ++m) seen = index[face[m]] == index[face[k]];
            distinct += !seen;
        }
        if (named && distinct >= 3) {
            if (!source.ccw) std::reverse(face.begin(), face.end());
            for (std::size_t j : face) {
                corners.push_back({j, faceNumber});
                mesh.coordIndex.push_back(index[j]);
            }
            corners.push_back({SIZE_MAX, faceNumber});
            mesh.coordIndex.push_back(-1);
        }
        ++faceNumber;
        start = end + 1;
    }

    std::vector<int32_t> chosen;
    if (chooseValues(source.normals, index, corners, chosen)) {
        copyValues(source.normals, chosen, mesh.normals, mesh.normalIndex);
        normalizeAll(mesh.normals);
    } else {
        creaseNormals(mesh, source.creaseAngle);
    }
    if (chooseValues(source.texCoords, index, corners, chosen)) {
        copyValues(source.texCoords, chosen, mesh.texCoords, mesh.texCoordIndex);
    } else {
        defaultTexCoords(mesh);
    }
    if (chooseValues(source.colors, index, corners, chosen)) copyValues(source.colors, chosen, mesh.colors, mesh.colorIndex);
    return mesh;
}

template <typename NodeWithNormal>
Attribute normalsOf(const NodeWithNormal& node)
{
    Attribute a;
    VrmlNode* n = node.getNormal();
    if (VrmlNodeNormal* normal = n != nullptr ? n->asNormal() : nullptr) {
        a.values = scalars(normal->getVector());
        a.given = !a.values.empty();
    }
    a.perVertex = node.getNormalPerVertex();
    return a;
}

template <typename NodeWithTexCoord>
Attribute texCoordsOf(const NodeWithTexCoord& node)
{
    Attribute a;
    a.width = 2;
    VrmlNode* t = node.getTexCoord();
    if (VrmlNodeTextureCoordinate* texCoord = t != nullptr ? t->asTextureCoordinate() : nullptr) {
        a.values = scalars(texCoord->getPoint());
        a.given = true;
    }
    return a;
}

template <typename NodeWithColor>
Attribute colorsOf(NodeWithColor& node)
{
    Attribute a;
    if (VrmlNodeColor* color = node.colorNode()) {
        a.values = scalars(color->getColor());
        a.given = !a.values.empty();
    }
    a.perVertex = node.getColorPerVertex();
    return a;
}

}  // namespace

PolygonMesh polygonsOf(const VrmlNodeIFaceSet& faceSetNode)
{
    // colorNode() is a plain query that the node base does not declare const.
    VrmlNodeIFaceSet& faceSet = const_cast<VrmlNodeIFaceSet&>(faceSetNode);
    Source source;
    VrmlNode* c = faceSet.getCoord();
    if (VrmlNodeCoordinate* coord = c != nullptr ? c->asCoordinate() : nullptr) source.points = scalars(coord->getPoint());
    source.coordIndex = scalars(faceSet.getCoordIndex());
    source.ccw = faceSet.getCcw();
    source.creaseAngle = faceSet.getCreaseAngle();
    source.normals = normalsOf(faceSet);
    source.normals.index = scalars(faceSet.getNormalIndex());
    source.texCoords = texCoordsOf(faceSet);
    source.texCoords.index = scalars(faceSet.getTexCoordIndex());
    source.colors = colorsOf(faceSet);
    source.colors.index = scalars(faceSet.getColorIndex());
    return resolve(source);
}

PolygonMesh polygonsOf(const VrmlNodeElevationGrid& gridNode)
{
    VrmlNodeElevationGrid& grid = const_cast<VrmlNodeElevationGrid&>(gridNode);
    ElevationGridShape shape;
    shape.xDimension = grid.getXDimension();
    shape.zDimension = grid.getZDimension();
    shape.xSpacing = grid.getXSpacing();
    shape.zSpacing = grid.getZSpacing();
    shape.height = scalars(grid.getHeight());
    shape.ccw = grid.getCcw();
    if (!elevationGridIsBuildable(shape)) return {};
    const GeneratedMesh built = buildElevationGrid(shape);
    // The grid's own lists are numbered like its vertices or its quads, as the face set's are.
    Source source;
    source.points = built.points;
    source.coordIndex = built.coordIndex;
    source.creaseAngle = grid.getCreaseAngle();
    source.normals = normalsOf(grid);
    source.texCoords = texCoordsOf(grid);
    if (!source.texCoords.given) {
        source.texCoords.given = true;
        source.texCoords.values = built.texCoords;
    }
    source.colors = colorsOf(grid);
    return resolve(source);
}

PolygonMesh polygonsOf(const VrmlNodeExtrusion& extrusion)
{
    ExtrusionShape shape;
    shape.crossSection = scalars(extrusion.getCrossSection());
    shape.spine = scalars(extrusion.getSpine());
    shape.scale = scalars(extrusion.getScale());
    shape.orientation = scalars(extrusion.getOrientation());
    shape.beginCap = extrusion.getBeginCap();
    shape.endCap = extrusion.getEndCap();
    shape.ccw = extrusion.getCcw();
    if (!extrusionIsBuildable(shape)) return {};
    const GeneratedMesh built = buildExtrusion(shape);
    Source source;
    source.points = built.points;
    source.coordIndex = built.coordIndex;
    source.creaseAngle = extrusion.getCreaseAngle();
    source.texCoords.given = true;
    source.texCoords.width = 2;
    source.texCoords.values = built.texCoords;
    source.texCoords.index = built.texCoordIndex;
    return resolve(source);
}

std::optional<PolygonMesh> polygonsOf(const VrmlNode& node)
{
    VrmlNode& geometry = const_cast<VrmlNode&>(node);
    if (const VrmlNodeIFaceSet* faceSet = geometry.asIFaceSet()) return polygonsOf(*faceSet);
    if (const VrmlNodeBox* box = geometry.asBox()) return polygonsOf(*box);
    if (const VrmlNodeSphere* sphere = geometry.asSphere()) return polygonsOf(*sphere);
    if (const VrmlNodeCone* cone = geometry.asCone()) return polygonsOf(*cone);
    if (const VrmlNodeCylinder* cylinder = geometry.asCylinder()) return polygonsOf(*cylinder);
    std::optional<PolygonMesh> mesh;
    if (const VrmlNodeElevationGrid* grid = geometry.asElevationGrid()) mesh = polygonsOf(*grid);
    if (const VrmlNodeExtrusion* extrusion = geometry.asExtrusion()) mesh = polygonsOf(*extrusion);
    if (mesh && mesh->coordIndex.empty()) mesh.reset();
    return mesh;
}

}  // namespace orrery
