// A geometry node's surface as VRML97 defines it, every attribute resolved to the corners of
// its polygons: what a library user needs to draw, measure or export a shape without knowing
// the rules of each geometry node.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrery {

// Polygons in VRML's indexed form. Faces are runs of coordIndex ended by -1 (the last face
// too). Every other index list runs parallel to coordIndex, entry for entry, -1 where
// coordIndex has -1, so that corner k of the mesh has point coordIndex[k], normal
// normalIndex[k], texture coordinate texCoordIndex[k] and colour colorIndex[k].
//
// - Faces are wound counter-clockwise seen from their front (a ccw FALSE source is turned
//   round), have at least three corners and may be non-planar or concave (a `convex` FALSE
//   source's faces are kept whole).
// - Normals are per corner: the source's own normals, or those VRML97 makes from creaseAngle
//   (at each corner the sum of the normals of the faces around the vertex that meet this face
//   at less than the crease angle). Two faces meet smoothly across an edge exactly where their
//   corner normals at both ends of the edge are equal; elsewhere the edge is hard.
// - Texture coordinates are the source's own or VRML97's default mapping for the node.
// - A source list whose numbers reach past its values is treated as absent (normals by the
//   crease angle, default texture coordinates, no colours).
// - colors is empty when the source has no colours (the material's colour then applies);
//   colorIndex is empty then as well.
struct PolygonMesh {
    std::vector<float> points;  // x y z each
    std::vector<int32_t> coordIndex;
    std::vector<float> normals;  // x y z each, unit length or zero (a face without area)
    std::vector<int32_t> normalIndex;
    std::vector<float> texCoords;  // s t each
    std::vector<int32_t> texCoordIndex;
    std::vector<float> colors;  // r g b each
    std::vector<int32_t> colorIndex;

    std::size_t faceCount() const
    {
        std::size_t count = 0;
        for (int32_t value : coordIndex) count += value == -1;
        return count;
    }
    // Triangles when each face is cut into a fan: corners - 2 per face.
    std::size_t triangleCount() const
    {
        const std::size_t faces = faceCount();
        return coordIndex.size() - faces - 2 * faces;
    }
};

}  // namespace orrery
