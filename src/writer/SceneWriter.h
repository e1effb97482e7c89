// The scene-file writer: walks the VRML scene graph once, depth first, from the scene's root
// Group, and writes the Tarn ASCII commands that rebuild it. Grouping nodes become transforms,
// Shapes become a transform holding a mesh fed by a face description or a primitive, Materials
// become shaders with shading groups, textures become file nodes with a 2-D placement.
//
// One SceneWriter serves the whole run: its counters and caches are never reset, so generated
// names are unique across the file.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "writer/ConvertOptions.h"
#include "writer/FaceSetData.h"

class EdgeTable;
class OutputBuffer;
class VrmlNode;
class VrmlNodeBox;
class VrmlNodeCone;
class VrmlNodeCylinder;
class VrmlNodeElevationGrid;
class VrmlNodeExtrusion;
class VrmlNodeGeometry;
class VrmlNodeIFaceSet;
class VrmlNodeILineSet;
class VrmlNodeMaterial;
class VrmlNodeSphere;

class SceneWriter {
public:
    // `out` receives the scene file, `diagnostics` the verbose log and the writer's error
    // lines (standard error in the program). Both must outlive the writer.
    SceneWriter(OutputBuffer& out, const ConvertOptions& options, std::FILE* diagnostics = stderr);
    ~SceneWriter();
    SceneWriter(const SceneWriter&) = delete;
    SceneWriter& operator=(const SceneWriter&) = delete;

    // Converts the children of `node`, whose parent has the path `parentPath` (empty for the
    // scene's root). The walk uses no recursion, so worlds of any depth are safe; a node met
    // again on its own ancestor path is reported and not entered a second time.
    void convertChildren(VrmlNode* node, const std::string& parentPath);

    // An identity transform named `writtenName` under `parentPath` (empty parts are left out).
    void writeGroupTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath);
    // A Transform's transform node with its translate, rotate and scale lines.
    void convertTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath);

    // A Shape: appearance (texture placement, file texture, material) first, then the mesh
    // transform and mesh, then the geometry. parentName/parentPath are those of the grouping
    // node holding the Shape.
    void convertShape(VrmlNode* shape, const std::string& parentName, const std::string& parentPath);
    // The texture placement, file texture and material of a Shape's appearance.
    void convertAppearance(VrmlNode& appearance);
    // The mesh transform and the node(s) under it for a Shape's geometry: a mesh (face set,
    // grid, extrusion, primitive) or curves (line set); nothing for geometry without a surface.
    void convertGeometry(VrmlNode* shape, VrmlNode& geometry, const std::string& parentName,
                         const std::string& parentPath);
    // Chooses the mesh name, writes the mesh's transform and mesh nodes, and records them as
    // the current mesh for the geometry that follows.
    void nameShapeGeometry(VrmlNode* shape, const std::string& shapeName, const std::string& parentName,
                           const std::string& parentPath);
    // The first half of nameShapeGeometry: chooses the mesh name, writes the mesh's transform
    // and records both as current; the caller then creates the shape node(s) under it.
    void writeShapeTransform(VrmlNode* shape, const std::string& shapeName, const std::string& parentName,
                             const std::string& parentPath);

    void convertBox(VrmlNodeBox& box);
    void convertSphere(VrmlNodeSphere& sphere);
    void convertCone(VrmlNodeCone& cone);
    void convertCylinder(VrmlNodeCylinder& cylinder);
    void convertFaceSet(VrmlNodeIFaceSet& faceSet);
    // The mesh data of the current mesh from plain arrays: vertex, colour and texture
    // coordinate blocks, the edge list with hard marks, the face records, the shading group.
    void writeFaceSet(const FaceSetData& data);

    // Whether an ElevationGrid or Extrusion has a surface to write (says why not under -w).
    bool elevationGridIsWritable(VrmlNodeElevationGrid& grid);
    bool extrusionIsWritable(VrmlNodeExtrusion& extrusion);
    void convertElevationGrid(VrmlNodeElevationGrid& grid);
    void convertExtrusion(VrmlNodeExtrusion& extrusion);

    // A line set as one degree-1 nurbsCurve per polyline under a shape transform (nothing
    // when no polyline has two points).
    void convertLineSet(VrmlNodeILineSet& lineSet, VrmlNode* shape, const std::string& shapeName,
                        const std::string& parentName, const std::string& parentPath);

    // `material` may be any node (or null); only a Material is written. `textureName` is the
    // file texture of the same Appearance, empty when there is none.
    void convertMaterial(VrmlNode* material, const std::string& textureName);
    // Whether an equivalent material was written before (same shader name, or the same values
    // and texture, whose names are then adopted); otherwise records this one as written.
    bool findCachedMaterial(const std::string& name, VrmlNodeMaterial& material, const std::string& textureName);

    // Writes a place2dTexture node for a TextureTransform and returns its name.
    std::string convertTextureTransform(VrmlNode* textureTransform);
    // Writes a file texture node (connected to `placementName` unless empty) and returns its name.
    std::string convertTexture(VrmlNode* texture, const std::string& placementName);

    // The two name counters: incremented, then returned (the first value is 1).
    int nextUniqueId() { return ++uniqueCounter_; }
    int nextPrimitiveId() { return ++primitiveCounter_; }

    // The verbose indentation: nestingLevel blanks, at most 59.
    std::string_view indentText() const;
    // The verbose log line head for a node ("<indent><kind> Node[ name <name>]", no line end);
    // for a null node the error "**<kind> Node is NULL" with its line end, verbose or not.
    void logNode(const VrmlNode* node, std::string_view kind);

    const std::string& currentMeshName() const { return currentMeshName_; }
    const std::string& currentMeshPath() const { return currentMeshPath_; }
    const std::string& currentMaterial() const { return currentMaterial_; }
    const std::string& currentShadingGroup() const { return currentShadingGroup_; }

private:
    struct CachedMaterial {
        float diffuse[3];
        float emissive[3];
        float specular[3];
        float shininess;
        float transparency;
        std::string shaderName;
        std::string textureName;  // empty: no texture
    };

    // The written name of a node: its sanitised DEF name, or a generated "t<n>" that is also
    // given to the node so that it keeps that name wherever it appears again.
    std::string chooseWrittenName(VrmlNode* node);
    // The parts of writeFaceSet: the value blocks, the edge pass, the edge and face blocks.
    void writeValueBlocks(const FaceSetData& data);
    void findEdges(const FaceSetData& data, EdgeTable& edges);
    void writeEdgeBlock(const EdgeTable& edges);
    void writeFaceBlock(const FaceSetData& data, const EdgeTable& edges, std::size_t faceCount);
    // Under -w, the one warning that a geometry type is not converted.
    void warnUnsupported(const VrmlNodeGeometry& geometry);
    // The shading group that belongs to a shader name.
    static std::string shadingGroupFor(const std::string& shaderName);

    // Writing to the diagnostics stream. Messages are collected and handed over in large
    // blocks (a face set with bad indices can produce millions of them); everything is
    // handed over before a public conversion call returns.
    void diag(std::string_view text);
    void diagLine(std::string_view text);
    void flushDiagnostics();
    bool verbose() const { return options_.verbose; }

    OutputBuffer& out_;
    const ConvertOptions options_;  // a copy: the settings are fixed for the run
    std::FILE* diagnostics_;
    std::string pendingDiagnostics_;

    int nestingLevel_ = 0;
    int clevel_ = 0;
    int uniqueCounter_ = 0;
    int primitiveCounter_ = 0;
    std::string currentMeshName_;
    std::string currentMeshTransform_;
    std::string currentMeshPath_;
    std::string currentMaterial_;
    std::string currentShadingGroup_;

    // The node types and line-set colours already reported as not carried (said once each).
    std::unordered_set<std::string> warnedUnsupported_;
    bool warnedLineSetColors_ = false;

    int lightLinkIndex_ = 2;
    std::vector<CachedMaterial> materialCache_;
};
