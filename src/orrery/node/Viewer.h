// The drawing back end that nodes render into. This program never draws: the
// interface exists so that the nodes' render operations hand over exactly the
// values they would give a real viewer, and can be checked by a recording double.
// Handles are opaque numbers chosen by the viewer; 0 means "no object".
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

class VrmlNode;

class Viewer {
public:
    using Object = std::uint32_t;
    using TextureObject = std::uint32_t;

    virtual ~Viewer() = default;

    // Display objects.
    virtual Object beginObject(const char* name) = 0;
    virtual void endObject() = 0;
    virtual void insertReference(Object object) = 0;
    virtual void removeObject(Object object) = 0;
    // 1 when drawing without appearance (a Shape then skips its appearance).
    virtual int getRenderMode() = 0;

    // Pointer sensitivity: what is drawn next belongs to this node (null: none).
    virtual void setSensitive(VrmlNode* node) = 0;

    // Transforms, in the order center, rotation, scale, scaleOrientation, translation.
    virtual void setTransform(const float center[3], const float rotation[4], const float scale[3],
                              const float scaleOrientation[4], const float translation[3]) = 0;
    virtual void unsetTransform(const float center[3], const float rotation[4],
                                const float scale[3], const float scaleOrientation[4],
                                const float translation[3]) = 0;
    virtual void setBillboardTransform(const float axisOfRotation[3]) = 0;
    virtual void unsetBillboardTransform(const float axisOfRotation[3]) = 0;
    // The viewing position, for LOD selection.
    virtual void getPosition(float* x, float* y, float* z) = 0;

    // Lights.
    virtual Object insertDirLight(float ambientIntensity, float intensity, const float color[3],
                                  const float direction[3]) = 0;
    virtual Object insertPointLight(float ambientIntensity, const float attenuation[3],
                                    const float color[3], float intensity,
                                    const float location[3], float radius) = 0;
    virtual Object insertSpotLight(float ambientIntensity, const float attenuation[3],
                                   float beamWidth, const float color[3], float cutOffAngle,
                                   const float direction[3], float intensity,
                                   const float location[3], float radius) = 0;

    // Geometry. Flag bits: 0x01 ccw, 0x02 convex, 0x04 solid, 0x08 beginCap,
    // 0x10 endCap, 0x40 colorPerVertex, 0x80 normalPerVertex. Absent lists are null
    // with count 0.
    enum GeometryFlag : unsigned {
        kCcw = 0x01,
        kConvex = 0x02,
        kSolid = 0x04,
        kBeginCap = 0x08,
        kEndCap = 0x10,
        kColorPerVertex = 0x40,
        kNormalPerVertex = 0x80,
    };
    virtual Object insertBox(float x, float y, float z) = 0;
    virtual Object insertCone(float height, float bottomRadius, bool bottom, bool side) = 0;
    virtual Object insertCylinder(float height, float radius, bool bottom, bool side,
                                  bool top) = 0;
    virtual Object insertSphere(float radius) = 0;
    virtual Object insertShell(unsigned flags, std::size_t pointCount, const float* points,
                               std::size_t coordIndexCount, const std::int32_t* coordIndex,
                               const float* texturePoints, std::size_t texIndexCount,
                               const std::int32_t* texIndex, const float* normals,
                               std::size_t normalIndexCount, const std::int32_t* normalIndex,
                               const float* colors, std::size_t colorIndexCount,
                               const std::int32_t* colorIndex) = 0;
    virtual Object insertLineSet(std::size_t pointCount, const float* points,
                                 std::size_t coordIndexCount, const std::int32_t* coordIndex,
                                 bool colorPerVertex, const float* colors,
                                 std::size_t colorIndexCount, const std::int32_t* colorIndex) = 0;
    virtual Object insertPointSet(std::size_t pointCount, const float* points,
                                  const float* colors) = 0;
    virtual Object insertElevationGrid(unsigned flags, std::int32_t xDimension,
                                       std::int32_t zDimension, const float* heights,
                                       float xSpacing, float zSpacing, const float* texturePoints,
                                       const float* normals, const float* colors) = 0;
    virtual Object insertExtrusion(unsigned flags, std::size_t orientationCount,
                                   const float* orientations, std::size_t scaleCount,
                                   const float* scales, std::size_t crossSectionCount,
                                   const float* crossSection, std::size_t spineCount,
                                   const float* spine) = 0;
    virtual Object insertText(const int justify[2], float size, std::size_t stringCount,
                              const char* const* strings) = 0;

    // Appearance.
    virtual void setColor(float r, float g, float b, float opacity) = 0;
    virtual void setMaterial(float ambientIntensity, const float diffuseColor[3],
                             const float emissiveColor[3], float shininess,
                             const float specularColor[3], float transparency) = 0;
    // Texture component count (0 without texture) and whether the geometry has colours.
    virtual void setMaterialMode(int textureComponents, bool geometryColor) = 0;
    virtual void setTextureTransform(const float center[2], float rotation, const float scale[2],
                                     const float translation[2]) = 0;

    // Textures.
    virtual TextureObject insertTexture(int width, int height, int components, bool repeatS,
                                        bool repeatT, const unsigned char* pixels) = 0;
    virtual void insertTextureReference(TextureObject texture, int components) = 0;
    virtual void removeTextureObject(TextureObject texture) = 0;
    virtual void scaleTexture(int width, int height, int newWidth, int newHeight, int components,
                              unsigned char* pixels) = 0;
};

}  // namespace orrery
