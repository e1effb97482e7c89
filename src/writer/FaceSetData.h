// A polygon mesh as plain arrays: the form in which every mesh source (IndexedFaceSet,
// ElevationGrid, Extrusion) reaches the face-set writer, so that no source is copied into a
// VRML node first. FaceSetData borrows its arrays (a generator's GeneratedMesh lends its own).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "orrery/geometry/GeneratedMesh.h"
#include "writer/ListRelease.h"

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
    // Without normals, the crease angle decides which shared edges are hard.
    float creaseAngle = 0.0f;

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

    // Lists the writer may give back once written (null: all are kept).
    ListRelease* release = nullptr;
};

// Index lists rewritten face by face, owned here and lent to a FaceSetData.
struct RewrittenFaceLists {
    std::vector<int32_t> coordIndex;
    std::vector<int32_t> normalIndex;
    std::vector<int32_t> colorIndex;
    std::vector<int32_t> texCoordIndex;
};

// The face set with every face rewritten: a corner that repeats the corner before it (an edge
// from a vertex to itself, the face's last corner against its first included) is left out,
// and with `reverse` each face's corners run in reverse order. The per-corner lists
// (texCoordIndex, and colorIndex and normalIndex when per vertex) follow their corners; a list
// too short for a face ends before that face, as it did. Faces keep their numbers, so the
// per-face lists stay as they are.
FaceSetData rewriteFaces(const FaceSetData& data, bool reverse, RewrittenFaceLists& lists);

}  // namespace vr2tarn
