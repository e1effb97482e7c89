// A polygon mesh as plain arrays: the form in which every mesh source (IndexedFaceSet,
// ElevationGrid, Extrusion) reaches the face-set writer, so that no source is copied into a
// VRML node first. FaceSetData borrows its arrays; GeneratedMesh owns the arrays that a
// generator computes and lends them out.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vr2tarn {

struct FaceSetData {
    // The source node's name for messages (empty: it has none).
    std::string_view name;
    // Vertex positions, x y z each. The vertex block is written only when `hasCoord`.
    bool hasCoord = false;
    std::span<const float> points;
    // Faces as vertex numbers, each face ended by -1 (the last one need not be).
    std::span<const int32_t> coordIndex;

    // Normals, x y z each (empty: none). They only decide which edges are hard.
    std::span<const float> normals;
    std::span<const int32_t> normalIndex;
    bool normalPerVertex = true;

    // Colours, r g b each. With `hasColor` and an empty list, colour numbers are still written.
    bool hasColor = false;
    std::span<const float> colors;
    std::span<const int32_t> colorIndex;
    bool colorPerVertex = true;

    // Texture coordinates, s t each. The uv block is written when `hasTexCoord`, even empty.
    bool hasTexCoord = false;
    std::span<const float> texCoords;
    std::span<const int32_t> texCoordIndex;

    // Edges that only one face has are hard, those two faces share smooth (a flat letter's
    // outline against its inside); normals then decide nothing.
    bool unsharedEdgesHard = false;
};

// The arrays a generator builds for one mesh. Empty normal or texture lists mean the source
// gives none of its own; the caller then lends the node's lists instead.
struct GeneratedMesh {
    std::vector<float> points;
    std::vector<int32_t> coordIndex;
    std::vector<float> normals;
    std::vector<int32_t> normalIndex;
    bool normalPerVertex = true;
    std::vector<float> texCoords;
    std::vector<int32_t> texCoordIndex;

    std::size_t faceCount() const
    {
        std::size_t count = 0;
        for (int32_t value : coordIndex) count += value == -1;
        return count;
    }
};

}  // namespace vr2tarn
