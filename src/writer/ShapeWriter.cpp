// Shape conversion: appearance first (texture placement, file texture, material), then the
// mesh's transform and mesh node, then the geometry that feeds the mesh.
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/nodes/VrmlNodeGeometry.h"
#include "orrery/nodes/VrmlNodeILineSet.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "orrery/geometry/TextLayout.h"
#include "writer/NameText.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// The scene's default shading group: where a mesh goes that has no material of its own.
constexpr const char* kDefaultShadingGroup = "initialShadingGroup";

// Whether the lines that feed the Shape's mesh name it without its path (the primitives'
// `sets` and `connectAttr` lines do), so that its name must be unique in the whole scene.
bool meshNamedWithoutPath(VrmlNode* shape)
{
    VrmlNode* geometryNode = shape->asShape() != nullptr ? shape->asShape()->getGeometry() : nullptr;
    VrmlNodeGeometry* geometry = geometryNode != nullptr ? geometryNode->asGeometry() : nullptr;
    return geometry != nullptr && (geometry->asBox() != nullptr || geometry->asSphere() != nullptr ||
                                   geometry->asCone() != nullptr || geometry->asCylinder() != nullptr);
}

// Whether the Shape's appearance has a texture (its geometry then needs texture coordinates).
bool hasTexture(VrmlNode* shape)
{
    VrmlNode* appearanceNode = shape->asShape() != nullptr ? shape->asShape()->getAppearance() : nullptr;
    VrmlNodeAppearance* appearance = appearanceNode != nullptr ? appearanceNode->asAppearance() : nullptr;
    return appearance != nullptr && appearance->getTexture() != nullptr;
}

}  // namespace

void SceneWriter::convertShape(VrmlNode* node, const std::string& parentName, const std::string& parentPath)
{
    VrmlNodeShape* shape = node != nullptr ? node->asShape() : nullptr;
    if (shape == nullptr) return;
    logNode(node, "Shape");
    if (verbose()) diag("\n");

    // Until a material of this Shape is written or found in the cache, its mesh belongs to
    // the default group, never to the group of some earlier, unrelated Shape.
    currentShadingGroup_ = kDefaultShadingGroup;

    if (VrmlNode* appearance = shape->getAppearance()) convertAppearance(*appearance);
    if (VrmlNode* geometry = shape->getGeometry()) convertGeometry(node, *geometry, parentName, parentPath);
}

void SceneWriter::convertAppearance(VrmlNode& appearanceNode)
{
    VrmlNodeAppearance* appearance = appearanceNode.asAppearance();
    logNode(appearance, "Appearance");
    if (verbose()) diag("\n");
    if (appearance == nullptr) return;
    std::string textureName;
    if (VrmlNode* texture = appearance->getTexture()) {
        std::string placementName;
        if (VrmlNode* textureTransform = appearance->getTextureTransform()) {
            placementName = convertTextureTransform(textureTransform);
        }
        textureName = convertTexture(texture, placementName);
    }
    if (VrmlNode* material = appearance->getMaterial()) convertMaterial(material, textureName);
}

void SceneWriter::convertGeometry(VrmlNode* shape, VrmlNode& geometryNode, const std::string& parentName,
                                  const std::string& parentPath)
{
    const std::string shapeName = shape->hasName() ? sanitizeName(shape->name()) : std::string();
    VrmlNodeGeometry* geometry = geometryNode.asGeometry();

    // Geometry that is not converted (a node of another kind, a PointSet, a grid with nothing
    // to build, Text without a font) gets no mesh: an empty mesh in the scene would only be clutter.
    if (geometry == nullptr) return;
    if (VrmlNodeILineSet* lineSet = geometry->asILineSet()) {
        convertLineSet(*lineSet, shape, shapeName, parentName, parentPath);
        return;
    }
    VrmlNodeElevationGrid* grid = geometry->asElevationGrid();
    if (grid != nullptr && !elevationGridIsWritable(*grid)) return;
    VrmlNodeExtrusion* extrusion = geometry->asExtrusion();
    if (extrusion != nullptr && !extrusionIsWritable(*extrusion)) return;
    if (VrmlNodeText* text = geometry->asText()) {
        TextPolygons polygons;
        if (!textIsWritable(*text, polygons)) return;
        nameShapeGeometry(shape, shapeName, parentName, parentPath);
        writeText(*text, polygons, hasTexture(shape));
        return;
    }
    if (geometry->asIFaceSet() == nullptr && grid == nullptr && extrusion == nullptr && geometry->asSphere() == nullptr &&
        geometry->asBox() == nullptr && geometry->asCone() == nullptr && geometry->asCylinder() == nullptr) {
        warnUnsupported(*geometry);
        return;
    }

    nameShapeGeometry(shape, shapeName, parentName, parentPath);
    if (VrmlNodeIFaceSet* faceSet = geometry->asIFaceSet()) {
        convertFaceSet(*faceSet);
    } else if (VrmlNodeElevationGrid* grid = geometry->asElevationGrid()) {
        convertElevationGrid(*grid);
    } else if (VrmlNodeExtrusion* extrusion = geometry->asExtrusion()) {
        convertExtrusion(*extrusion);
    } else if (VrmlNodeSphere* sphere = geometry->asSphere()) {
        convertSphere(*sphere);
    } else if (VrmlNodeBox* box = geometry->asBox()) {
        convertBox(*box);
    } else if (VrmlNodeCone* cone = geometry->asCone()) {
        convertCone(*cone);
    } else if (VrmlNodeCylinder* cylinder = geometry->asCylinder()) {
        convertCylinder(*cylinder);
    }
}

void SceneWriter::warnUnsupported(const VrmlNodeGeometry& geometry)
{
    const std::string typeName = geometry.typeName();
    if (!options_.showWarnings || !warnedUnsupported_.insert(typeName).second) return;
    diag("Sorry, " + typeName + " nodes are not supported\n");
}

void SceneWriter::nameShapeGeometry(VrmlNode* shape, const std::string& shapeName, const std::string& parentName,
                                    const std::string& parentPath)
{
    if (options_.writeInstances) {
        // Under --instances the mesh stands directly under the Shape's grouping node: an
        // identity transform of its own would only lengthen the path by which every place of
        // an instanced part joins its shading group. The mesh is then the Shape's place.
        logNode(shape, "Geometry");
        if (verbose()) diag("\n");
        currentMeshTransformId_ = shapeParent_;
        int meshId = NameRegistry::kNoParent;
        currentMeshName_ = names_.claimUniqueChild(shapeParent_, shapeMeshName(shapeName, parentName), meshId);
        currentMeshTransform_ = currentMeshName_;
        meshIsShapePlace_ = true;
        out_.put("createNode mesh -n \"", currentMeshName_, "\" -p \"", parentPath, "\";\n");
        currentMeshPath_ = parentPath + "|" + currentMeshName_;
        return;
    }
    writeShapeTransform(shape, shapeName, parentName, parentPath);
    out_.put("createNode mesh -n \"", currentMeshName_, "\" -p \"", currentMeshTransform_, "\";\n");
    currentMeshPath_ = parentPath + "|" + currentMeshTransform_ + "|" + currentMeshName_;
}

void SceneWriter::writeShapeTransform(VrmlNode* shape, const std::string& shapeName, const std::string& parentName,
                                      const std::string& parentPath)
{
    logNode(shape, "Geometry");
    if (verbose()) diag("\n");

    meshIsShapePlace_ = false;
    const std::string meshName = shapeMeshName(shapeName, parentName);
    // The mesh's transform is named without its path by the mesh's own "-p".
    currentMeshTransformId_ = NameRegistry::kNoParent;
    currentMeshTransform_ = names_.claimUniqueChild(shapeParent_, meshName + "XX" + std::to_string(nextUniqueId()),
                                                    currentMeshTransformId_);
    int meshId = NameRegistry::kNoParent;
    currentMeshName_ = meshNamedWithoutPath(shape) ? names_.claimUniqueChild(currentMeshTransformId_, meshName, meshId)
                                                   : names_.claimChild(currentMeshTransformId_, meshName, meshId);

    out_.put("createNode transform -n \"", currentMeshTransform_, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");
    currentMeshPath_ = parentPath + "|" + currentMeshTransform_;
}

std::string SceneWriter::shapeMeshName(const std::string& shapeName, const std::string& parentName)
{
    if (!shapeName.empty()) return shapeName;
    if (!parentName.empty()) return parentName + "Shape" + std::to_string(nextUniqueId());
    return "shape" + std::to_string(nextUniqueId());
}

}  // namespace vr2tarn
