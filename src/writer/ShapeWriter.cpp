// Shape conversion: appearance first (texture placement, file texture, material), then the
// mesh's transform and mesh node, then the geometry that feeds the mesh.
#include <string>

#include "vrml/field/Fields.h"
#include "vrml/node/VrmlNode.h"
#include "vrml/nodes/VrmlNodeAppearance.h"
#include "vrml/nodes/VrmlNodeGeometry.h"
#include "vrml/nodes/VrmlNodeShape.h"
#include "writer/NameText.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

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

    if (VrmlNode* appearanceNode = shape->getAppearance()) {
        VrmlNodeAppearance* appearance = appearanceNode->asAppearance();
        logNode(appearance, "Appearance");
        if (verbose()) diag("\n");
        if (appearance != nullptr) {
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
    }

    VrmlNode* geometryNode = shape->getGeometry();
    if (geometryNode == nullptr) return;

    const std::string shapeName = node->hasName() ? sanitizeName(node->name()) : std::string();
    nameShapeGeometry(node, shapeName, parentName, parentPath);

    VrmlNodeGeometry* geometry = geometryNode->asGeometry();
    if (geometry == nullptr) return;
    if (VrmlNodeIFaceSet* faceSet = geometry->asIFaceSet()) {
        convertFaceSet(*faceSet);
    } else if (VrmlNodeSphere* sphere = geometry->asSphere()) {
        convertSphere(*sphere);
    } else if (VrmlNodeBox* box = geometry->asBox()) {
        convertBox(*box);
    } else if (VrmlNodeCone* cone = geometry->asCone()) {
        convertCone(*cone);
    } else if (VrmlNodeCylinder* cylinder = geometry->asCylinder()) {
        convertCylinder(*cylinder);
    } else {
        const std::string_view typeName = geometry->typeName();
        if (typeName == "IndexedLineSet") {
            if (options_.showWarnings && !warnedLineSets_) {
                diag("Sorry, Indexed Line Sets are not supported\n");
                warnedLineSets_ = true;
            }
        } else if (typeName == "PointSet") {
            if (options_.showWarnings && !warnedPointSets_) {
                diag("Sorry, Point Sets are not supported\n");
                warnedPointSets_ = true;
            }
        }
    }
}

void SceneWriter::nameShapeGeometry(VrmlNode* shape, const std::string& shapeName, const std::string& parentName,
                                    const std::string& parentPath)
{
    logNode(shape, "Geometry");
    if (verbose()) diag("\n");

    std::string meshName;
    if (!shapeName.empty()) {
        meshName = shapeName;
    } else if (!parentName.empty()) {
        meshName = parentName + "Shape" + std::to_string(nextUniqueId());
    } else {
        meshName = "shape" + std::to_string(nextUniqueId());
    }
    // The mesh's transform is named without its path by the mesh's own "-p".
    int transformId = NameRegistry::kNoParent;
    const std::string meshTransform =
        names_.claimUniqueChild(shapeParent_, meshName + "XX" + std::to_string(nextUniqueId()), transformId);
    int meshId = NameRegistry::kNoParent;
    meshName = meshNamedWithoutPath(shape) ? names_.claimUniqueChild(transformId, meshName, meshId)
                                           : names_.claimChild(transformId, meshName, meshId);
    currentMeshName_ = meshName;

    out_.put("createNode transform -n \"", meshTransform, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");
    out_.put("createNode mesh -n \"", meshName, "\" -p \"", meshTransform, "\";\n");

    currentMeshPath_ = parentPath + "|" + meshTransform + "|" + meshName;
}
