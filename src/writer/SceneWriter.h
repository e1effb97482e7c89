// The scene-file writer: walks the VRML scene graph once, depth first, from the scene's root
// Group, and writes the Tarn ASCII commands that rebuild it. Grouping nodes become transforms,
// Shapes become a transform holding a mesh fed by a face description or a primitive, Materials
// become shaders with shading groups, textures become file nodes with a 2-D placement.
//
// One SceneWriter serves the whole run: its counters and caches are never reset, so generated
// names are unique across the file.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "writer/AnimationChains.h"
#include "writer/AnimationSampler.h"
#include "writer/ConversionBudget.h"
#include "writer/ConvertOptions.h"
#include "writer/FaceSetData.h"
#include "writer/InstancePlaces.h"
#include "writer/MaterialValueIndex.h"
#include "writer/NameRegistry.h"

namespace orrery {
class VrmlNode;
class VrmlNodeBox;
class VrmlNodeCone;
class VrmlNodeCylinder;
class VrmlNodeElevationGrid;
class VrmlNodeExtrusion;
class VrmlNodeGeometry;
class VrmlNodeIFaceSet;
class VrmlNodeILineSet;
class VrmlNodeImageTexture;
class VrmlNodeDecl;
class VrmlNodeMaterial;
class VrmlNodeSphere;
class VrmlNodeText;
class VrmlNodeTransform;
class FontCatalog;
struct TextPolygons;
}  // namespace orrery

namespace vr2tarn {
using namespace orrery;

class ChunkedBlockWriter;
class EdgeTable;
class FaceFilter;
class OutputBuffer;

class SceneWriter {
public:
    // `out` receives the scene file, `diagnostics` the verbose log and the writer's error
    // lines (standard error in the program). Both must outlive the writer.
    SceneWriter(OutputBuffer& out, const ConvertOptions& options, std::FILE* diagnostics = stderr);
    ~SceneWriter();
    SceneWriter(const SceneWriter&) = delete;
    SceneWriter& operator=(const SceneWriter&) = delete;

    // The world's animations: the curves of a chain are written with its target Transform or
    // Material. Under -w, one line for each kind of animation that is not converted.
    void setAnimations(AnimationChains animations);

    // Converts the children of `node`, whose parent has the path `parentPath` (empty for the
    // scene's root). The walk uses no recursion, so worlds of any depth are safe; a node met
    // again on its own ancestor path is reported and not entered a second time.
    void convertChildren(VrmlNode* node, const std::string& parentPath);
    // True once the nodes-converted or scene-file budget stopped the conversion.
    bool budgetReached() const { return budgetReached_; }
    // The ImageTexture urls (the first of each list) whose image file was not found, each
    // once, in the order met.
    const std::vector<std::string>& missingImages() const { return missingImages_; }

    // An identity transform named `writtenName` under `parentPath` (empty parts are left out).
    void writeGroupTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath);
    // A Transform's transform node with its translate, rotate and scale lines.
    void convertTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath);

    // `parentId` is the parent transform's number in the name registry: the transform takes
    // the first name free among its siblings.
    // A Viewpoint: a transform at its position and orientation under `parentPath`, holding a
    // camera shape whose focal length gives the Viewpoint's vertical angle of view.
    void convertViewpoint(VrmlNode* node, const std::string& parentPath, int parentId);
    // A DirectionalLight, PointLight or SpotLight: a transform placing and turning the light
    // under `parentPath`, holding the light shape, both connected to the scene's light list
    // and default light set. Other nodes are ignored.
    void convertLight(VrmlNode* node, const std::string& parentPath, int parentId);

    // A Shape: appearance (texture placement, file texture, material) first, then the mesh
    // transform and mesh, then the geometry. parentName/parentPath are those of the grouping
    // node holding the Shape.
    void convertShape(VrmlNode* shape, const std::string& parentName, const std::string& parentPath);
    // The current mesh joins the current shading group: one `sets` line naming the mesh by
    // `member` (its bare name or its full path).
    void joinShadingGroup(const std::string& member);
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
    // The name a Shape's mesh is given before it is made unique: the Shape's own, else one
    // made from its grouping node's.
    std::string shapeMeshName(const std::string& shapeName, const std::string& parentName);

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

    // The polygons of a Text node within the run's letter budget (reporting when it runs
    // out), and whether they are to be written: not without a font (said once under -w) nor
    // without a letter to show.
    bool textIsWritable(VrmlNodeText& text, TextPolygons& polygons);
    // The current mesh's data from a Text's polygons: flat letters facing +z, smooth inside
    // and hard along their outlines, with texture coordinates when the Shape has a texture.
    void writeText(VrmlNodeText& text, const TextPolygons& polygons, bool textured);

    // A line set as one degree-1 nurbsCurve per polyline under a shape transform (nothing
    // when no polyline has two points).
    void convertLineSet(VrmlNodeILineSet& lineSet, VrmlNode* shape, const std::string& shapeName,
                        const std::string& parentName, const std::string& parentPath);

    // `material` may be any node (or null); only a Material is written. `textureName` is the
    // file texture of the same Appearance, empty when there is none.
    void convertMaterial(VrmlNode* material, const std::string& textureName);
    // Whether an equivalent material was written before: the same values with, under the same
    // shader name, a texture of the same image (or none on both sides), or with the same
    // texture node. Its names are then adopted. Otherwise records this one as written, under
    // names that no other node has.
    bool findCachedMaterial(const std::string& name, VrmlNodeMaterial& material, const std::string& textureName);

    // Writes a place2dTexture node for a TextureTransform and returns its name.
    std::string convertTextureTransform(VrmlNode* textureTransform);
    // Writes a file texture node (connected to `placementName` unless empty) and returns its name.
    std::string convertTexture(VrmlNode* texture, const std::string& placementName);
    // Remembers an image texture whose file cannot be found.
    void noteMissingImage(const VrmlNodeImageTexture& image);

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
        std::string requestedName;  // the shader name asked for, before it was made free
        std::string shaderName;
        std::string groupName;
        std::string textureName;   // empty: no texture
        std::string textureImage;  // the image file the texture shows
        const VrmlNode* animated;  // the Material itself when animations drive it, else null
    };

    // The written name of a node: its sanitised DEF name, or a generated "t<n>" that is also
    // given to the node so that it keeps that name wherever it appears again.
    std::string chooseWrittenName(VrmlNode* node);
    // The parts of writeFaceSet: the value blocks, the edge pass, the edge and face blocks; the
    // edge pass and the face block see only the faces `faces` keeps.
    // The value blocks give back each list they wrote, but the points when `keepPoints`.
    void writeValueBlocks(const FaceSetData& data, ChunkedBlockWriter& blocks, bool keepPoints);
    void findEdges(const FaceSetData& data, const FaceFilter& faces, EdgeTable& edges);
    // Whether the edge pass compares the faces' own normals (no normals, and a crease angle
    // that leaves some edges hard), and so reads the points.
    bool edgePassReadsPoints(const FaceSetData& data) const;
    void writeEdgeBlock(const EdgeTable& edges, ChunkedBlockWriter& blocks);
    void writeFaceBlock(const FaceSetData& data, const FaceFilter& faces, const EdgeTable& edges,
                        ChunkedBlockWriter& blocks);
    // A line on the diagnostics stream for a face set whose faces named missing vertices, and
    // one for faces with fewer than three distinct corners.
    void reportDroppedFaces(std::string_view faceSetName, const FaceFilter& faces, std::size_t pointCount);
    // Under -w, one line for a generated mesh whose computed coordinates were clamped to the
    // float range.
    void reportClampedValues(const VrmlNode& node, std::size_t clamped);
    // The same for a line set's index values that name no point; `written` says whether its
    // curves' transform exists to be named.
    void reportSkippedIndices(const VrmlNodeILineSet& lineSet, const std::string& shapeName, std::size_t skipped,
                              std::size_t indexCount, std::size_t pointCount, bool written);
    // Under -w, the one warning that a geometry type is not converted.
    void warnUnsupported(const VrmlNodeGeometry& geometry);
    // The transform that places a camera or light: its name and parent, then a translate line
    // when `translation` is given and a rotate line when `rotation` (axis and angle) is given.
    // Returns the transform's path.
    std::string writePlacingTransform(const std::string& writtenName, const std::string& parentPath,
                                      const float* translation, const float* rotation);
    // Generated names for cameras and lights ("t<n>"), not given to the node: nothing else
    // refers to them, and the VRML dump keeps the world as it was read.
    std::string placedNodeName(const VrmlNode* node);
    // A -w line, written the first time `flag` is seen clear.
    void warnOnce(bool& flag, std::string_view text);
    // The shading group that belongs to a shader name.
    static std::string shadingGroupFor(const std::string& shaderName);

    // Animation curves of the chains driving a Transform, connected to the transform node at
    // `path`; nothing when none drive it. `scaleFrame`: when a scaleOrientation is folded
    // into the rotation, scale and shear, the rotation Q0 of the static split of
    // SR * S * SR^-1 = Q0 * U0, which the rotation curves carry after the animated rotation.
    void writeTransformAnimation(VrmlNodeTransform& transform, const std::string& writtenName,
                                 const std::string& path, const RotationMatrix* scaleFrame);
    // Whether a chain drives the Transform's rotation (its rotation is then written in the
    // general form, with the rotate order the curves need).
    bool isRotationAnimated(const VrmlNodeTransform& transform) const;
    // Animation curves of the chains driving a Material, connected to its shader.
    void writeMaterialAnimation(VrmlNodeMaterial& material, const std::string& shaderName, bool textured);
    // The three curves of one chain (written on first use, connected on every use).
    // `ownValue`: the target field's own value (held until a run that starts after load);
    // `after`: a rotation that follows the animated one.
    void writeChainCurves(const AnimationChain& chain, const std::string& ownerName, const std::string& targetRef,
                          const float* ownValue = nullptr, const Quaternion* after = nullptr);
    bool isAnimated(const VrmlNode* target) const { return animationsByTarget_.count(target) != 0; }
    // A scene-unique name for a curve.
    std::string uniqueCurveName(const std::string& base);
    void warnOnce(const std::string& text);

    // Writing to the diagnostics stream. Messages are collected and handed over in large
    // blocks (a face set with bad indices can produce millions of them); everything is
    // handed over before a public conversion call returns.
    void diag(std::string_view text);
    void diagLine(std::string_view text);
    void flushDiagnostics();
    bool verbose() const { return options_.verbose; }
    // Under --instances: `node`, met again, is placed under the grouping node at `parentPath`
    // (registry number `parentId`, place `parentPlace`) as an instance of its first place.
    // False when it must be written again instead: never written, holding a camera or light,
    // or its name taken among the new parent's children.
    bool placeAgain(VrmlNode* node, const std::string& parentPath, int parentId, int parentPlace);
    // Counts one node about to be converted; false (reported once) when the run's budgets
    // of converted nodes or scene-file bytes are used up.
    bool admitNode();
    // False (reported once) when the scene file has passed its budget, or would with
    // `coming` bytes more: looked at between nodes and between the pieces of one large node.
    bool admitBytes(std::uint64_t coming = 0);
    // admitBytes for a mesh or curve about to be written whole, given an upper bound on its
    // text: `bound(false)` a coarse one, `bound(true)` one measured from its values, asked
    // only when the coarse one does not fit.
    bool admitText(const std::function<std::uint64_t(bool measured)>& bound);
    // "child node not group/transform" comes for each body node of every instance of a PROTO
    // whose first node is no group: said once per PROTO when first met, and the count of
    // all its times at the end of the walk.
    void noteNotGroup(VrmlNode* instance);
    void reportNotGroups();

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
    int currentMeshTransformId_ = NameRegistry::kNoParent;  // its hierarchy number, for the nodes under it
    std::string currentMeshPath_;
    // Under --instances a Shape's mesh stands without a transform of its own; then
    // currentMeshTransform_ names the mesh, which is the Shape's place.
    bool meshIsShapePlace_ = false;
    std::string currentMaterial_;
    std::string currentShadingGroup_;
    // The meshes of the current Shape that joined a shading group, and the groups.
    std::vector<std::pair<std::string, std::string>> currentMeshMembers_;

    // The node types and line-set colours already reported as not carried (said once each).
    std::unordered_set<std::string> warnedUnsupported_;
    bool warnedLineSetColors_ = false;
    bool warnedDescriptions_ = false;
    bool warnedFieldOfView_ = false;
    bool warnedDirectionalLights_ = false;
    bool warnedPointLights_ = false;
    bool warnedSpotLights_ = false;
    bool warnedNoFont_ = false;

    // The fonts of the Text nodes (opened on first use) and the letters set so far.
    std::unique_ptr<FontCatalog> fonts_;
    std::uint64_t lettersSet_ = 0;

    const ConversionBudget budget_;  // nodes and scene-file bytes this run may convert
    std::vector<std::pair<const VrmlNodeDecl*, std::uint64_t>> notGroupCounts_;  // in the order first met
    std::unordered_map<const VrmlNodeDecl*, std::size_t> notGroupIndex_;
    std::uint64_t convertedNodes_ = 0;
    bool budgetReached_ = false;
    std::vector<std::string> missingImages_;

    int lightLinkIndex_ = 2;
    std::vector<CachedMaterial> materialCache_;
    MaterialValueIndex materialIndex_{kMaterialValueTolerance};  // the cache's entries by their values
    bool defaultShaderEdited_ = false;  // "lambert1" (with -m) has taken a material's values

    NameRegistry names_;
    InstancePlaces places_;  // filled under --instances only
    // The hierarchy number of the grouping node whose Shapes are being converted: their mesh
    // transforms are its children.
    int shapeParent_ = NameRegistry::kNoParent;
    // The walk meets the Shape being converted this once only (no node on its path has two
    // parents), so what only its mesh reads may be given back once written.
    bool shapeReadOnce_ = false;
    // The image each file texture node shows (its fileTextureName), by node name.
    std::unordered_map<std::string, std::string> textureImages_;

    std::vector<AnimationChain> animationChains_;
    std::unordered_map<const VrmlNode*, std::vector<std::size_t>> animationsByTarget_;  // chain indices
    std::map<std::size_t, std::array<std::string, 3>> chainCurves_;  // written curves by chain index
    // The samples of a sensor and interpolator for a kind of field, shared by every target
    // they drive (the keys are located once).
    std::map<std::tuple<const VrmlNode*, const VrmlNode*, AnimatedField>, AnimationSamples> sharedSamples_;
    std::set<std::string> warned_;
};

}  // namespace vr2tarn
