// Test double for the drawing back end: records every call as one line of text
// ("beginObject Name", "setTransform c=0 0 0 r=0 0 1 0 ...") so tests can compare
// the sequence of what nodes hand over. Object handles count up from 1.
#pragma once

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNode.h"

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {
using namespace orrery;

// Stands in for a drawing back end without drawing: the overrides append one line each to calls
// through record(), with list() for arrays of known length and present() for data that comes
// without one. Objects, lights, geometry and textures share one handle counter. A test sets
// renderMode and position first, runs the code, then compares calls or text().
class RecordingViewer : public Viewer {
public:
    // In call order, oldest first; getRenderMode() is the one override that leaves no line here.
    std::vector<std::string> calls;
    int renderMode = 0;
    float position[3] = {0, 0, 0};

    // All calls joined with "\n" (handy for EXPECT_EQ on a whole sequence).
    std::string text() const
    {
        std::string joined;
        // Each call is followed by a break, the last one included: two calls give
        // "endObject\nendObject\n", and no calls give an empty string.
        for (const std::string& call : calls) joined += call + "\n";
        return joined;
    }
    // Drops the lines only. Handles go on counting, so after handles 1 to 3 the next insert still
    // returns 4, and renderMode and position keep their values.
    void clear() { calls.clear(); }

    Object beginObject(const char* name) override
    {
        record("beginObject", name ? name : "");
        // Incremented before it is returned, so the first handle is 1 and 0 isn't given out.
        return ++lastHandle_;
    }
    void endObject() override { record("endObject"); }
    void insertReference(Object object) override { record("insertReference", object); }
    void removeObject(Object object) override { record("removeObject", object); }
    int getRenderMode() override { return renderMode; }
    void setSensitive(VrmlNode* node) override
    {
        // A node's name wins over its type name, so an unnamed node shows up by its type and a
        // null pointer as "null".
        record("setSensitive", node ? (node->hasName() ? node->name() : node->typeName()) : "null");
    }
    void setTransform(const float c[3], const float r[4], const float s[3], const float so[4],
                      const float t[3]) override
    {
        // Values are written without labels or brackets, so position alone tells them apart: 3 + 4
        // + 3 + 4 + 3 = 17 numbers after the call's name. A null array shrinks to the single word
        // "none".
        record("setTransform", list(c, 3), list(r, 4), list(s, 3), list(so, 4), list(t, 3));
    }
    void unsetTransform(const float c[3], const float r[4], const float s[3], const float so[4],
                        const float t[3]) override
    {
        record("unsetTransform", list(c, 3), list(r, 4), list(s, 3), list(so, 4), list(t, 3));
    }
    void setBillboardTransform(const float axis[3]) override { record("setBillboardTransform", list(axis, 3)); }
    void unsetBillboardTransform(const float axis[3]) override { record("unsetBillboardTransform", list(axis, 3)); }
    void getPosition(float* x, float* y, float* z) override
    {
        // The line carries no coordinates. The three outputs are then written without a check, so
        // each pointer has to be valid.
        record("getPosition");
        *x = position[0];
        *y = position[1];
        *z = position[2];
    }
    Object insertDirLight(float ambient, float intensity, const float color[3], const float direction[3]) override
    {
        record("insertDirLight", ambient, intensity, list(color, 3), list(direction, 3));
        return ++lastHandle_;
    }
    Object insertPointLight(float ambient, const float attenuation[3], const float color[3], float intensity,
                            const float location[3], float radius) override
    {
        record("insertPointLight", ambient, list(attenuation, 3), list(color, 3), intensity, list(location, 3), radius);
        return ++lastHandle_;
    }
    Object insertSpotLight(float ambient, const float attenuation[3], float beamWidth, const float color[3],
                           float cutOffAngle, const float direction[3], float intensity, const float location[3],
                           float radius) override
    {
        record("insertSpotLight", ambient, list(attenuation, 3), beamWidth, list(color, 3), cutOffAngle,
               list(direction, 3), intensity, list(location, 3), radius);
        return ++lastHandle_;
    }
    Object insertBox(float x, float y, float z) override
    {
        record("insertBox", x, y, z);
        return ++lastHandle_;
    }
    Object insertCone(float height, float radius, bool bottom, bool side) override
    {
        // Flags print as 1 or 0: a cone of height 2 and radius 1 with a bottom but no side gives
        // "insertCone 2 1 1 0".
        record("insertCone", height, radius, bottom, side);
        return ++lastHandle_;
    }
    Object insertCylinder(float height, float radius, bool bottom, bool side, bool top) override
    {
        record("insertCylinder", height, radius, bottom, side, top);
        return ++lastHandle_;
    }
    Object insertSphere(float radius) override
    {
        record("insertSphere", radius);
        return ++lastHandle_;
    }
    Object insertShell(unsigned flags, std::size_t pointCount, const float* points, std::size_t coordIndexCount,
                       const std::int32_t* coordIndex, const float* texturePoints, std::size_t texIndexCount,
                       const std::int32_t* texIndex, const float* normals, std::size_t normalIndexCount,
                       const std::int32_t* normalIndex, const float* colors, std::size_t colorIndexCount,
                       const std::int32_t* colorIndex) override
    {
        // pointCount counts points, not floats, hence the factor 3; index counts are used as they
        // are. Texture points, normals and colours arrive without a count of their own, so only
        // their presence is noted.
        record("insertShell", flags, pointCount, list(points, pointCount * 3), coordIndexCount,
               list(coordIndex, coordIndexCount), present(texturePoints), texIndexCount, list(texIndex, texIndexCount),
               present(normals), normalIndexCount, list(normalIndex, normalIndexCount), present(colors),
               colorIndexCount, list(colorIndex, colorIndexCount));
        return ++lastHandle_;
    }
    Object insertLineSet(std::size_t pointCount, const float* points, std::size_t coordIndexCount,
                         const std::int32_t* coordIndex, bool colorPerVertex, const float* colors,
                         std::size_t colorIndexCount, const std::int32_t* colorIndex) override
    {
        record("insertLineSet", pointCount, list(points, pointCount * 3), coordIndexCount,
               list(coordIndex, coordIndexCount), colorPerVertex, present(colors), colorIndexCount,
               list(colorIndex, colorIndexCount));
        return ++lastHandle_;
    }
    Object insertPointSet(std::size_t pointCount, const float* points, const float* colors) override
    {
        record("insertPointSet", pointCount, list(points, pointCount * 3), present(colors));
        return ++lastHandle_;
    }
    Object insertElevationGrid(unsigned flags, std::int32_t xDimension, std::int32_t zDimension, const float* heights,
                               float xSpacing, float zSpacing, const float* texturePoints, const float* normals,
                               const float* colors) override
    {
        // Both sizes are signed, and a negative one cast to std::size_t would turn into a huge
        // count, so heights are listed only if both are positive: 3 by 2 gives 6, 3 by -1 gives 0.
        std::size_t count = xDimension > 0 && zDimension > 0
                              ? static_cast<std::size_t>(xDimension) * static_cast<std::size_t>(zDimension)
                              : 0;
        record("insertElevationGrid", flags, xDimension, zDimension, list(heights, count), xSpacing, zSpacing,
               present(texturePoints), present(normals), present(colors));
        return ++lastHandle_;
    }
    Object insertExtrusion(unsigned flags, std::size_t orientationCount, const float* orientations,
                           std::size_t scaleCount, const float* scales, std::size_t crossSectionCount,
                           const float* crossSection, std::size_t spineCount, const float* spine) override
    {
        // Floats per item differ: 4 for an orientation, 2 for a scale or a cross-section point, 3
        // for a spine point. A spine of 2 points therefore lists 6 numbers.
        record("insertExtrusion", flags, orientationCount, list(orientations, orientationCount * 4), scaleCount,
               list(scales, scaleCount * 2), crossSectionCount, list(crossSection, crossSectionCount * 2),
               spineCount, list(spine, spineCount * 3));
        return ++lastHandle_;
    }
    Object insertText(const int justify[2], float size, std::size_t stringCount, const char* const* strings) override
    {
        std::string texts;
        // Joins the strings with "|", a null entry counting as empty: "a", null, "b" become
        // "a||b".
        for (std::size_t i = 0; i < stringCount; ++i) texts += std::string(i ? "|" : "") + (strings[i] ? strings[i] : "");
        // The count is kept beside the joined text because "a|b" could be one string or two.
        record("insertText", list(justify, 2), size, stringCount, texts);
        return ++lastHandle_;
    }
    void setColor(float r, float g, float b, float opacity) override { record("setColor", r, g, b, opacity); }
    void setMaterial(float ambient, const float diffuse[3], const float emissive[3], float shininess,
                     const float specular[3], float transparency) override
    {
        record("setMaterial", ambient, list(diffuse, 3), list(emissive, 3), shininess, list(specular, 3), transparency);
    }
    void setMaterialMode(int textureComponents, bool geometryColor) override
    {
        record("setMaterialMode", textureComponents, geometryColor);
    }
    void setTextureTransform(const float center[2], float rotation, const float scale[2],
                             const float translation[2]) override
    {
        record("setTextureTransform", list(center, 2), rotation, list(scale, 2), list(translation, 2));
    }
    TextureObject insertTexture(int width, int height, int components, bool repeatS, bool repeatT,
                                const unsigned char* pixels) override
    {
        record("insertTexture", width, height, components, repeatS, repeatT, present(pixels));
        return ++lastHandle_;
    }
    void insertTextureReference(TextureObject texture, int components) override
    {
        record("insertTextureReference", texture, components);
    }
    void removeTextureObject(TextureObject texture) override { record("removeTextureObject", texture); }
    void scaleTexture(int width, int height, int newWidth, int newHeight, int components, unsigned char*) override
    {
        // Only the sizes are noted; the pixel buffer is neither read nor resized, so its old
        // contents stay.
        record("scaleTexture", width, height, newWidth, newHeight, components);
    }

private:
    template <class T> static std::string list(const T* values, std::size_t count)
    {
        // Null is told apart from empty: a null pointer gives "none", while a count of 0 gives an
        // empty string and so two blanks in a row, or one at the end of the line.
        if (!values) return "none";
        std::ostringstream out;
        for (std::size_t i = 0; i < count; ++i) out << (i ? " " : "") << values[i];
        return out.str();
    }
    static std::string present(const void* data) { return data ? "data" : "none"; }

    // Puts one blank before each argument, so a call without arguments is its bare name.
    template <class... Args> void record(const char* what, const Args&... args)
    {
        // A new stream for each call keeps the default number format: floats show up to six
        // significant digits, so 0.1f reads "0.1" and 1234567.0f reads "1.23457e+06".
        std::ostringstream out;
        out << what;
        ((out << ' ' << args), ...);
        calls.push_back(out.str());
    }

    Object lastHandle_ = 0;
};

}  // namespace testsupport
