// The IndexedFaceSet that VRML97 defines for an Extrusion: the cross-section, scaled and
// rotated per spine point, placed in the spine-aligned cross-section plane (SCP) of each spine
// point; one quad per cross-section segment and spine segment, and a polygon for each cap.
#pragma once
#include <cstddef>
#include <span>

#include "orrery/geometry/GeneratedMesh.h"

namespace orrery {

struct ExtrusionShape {
    std::span<const float> crossSection;  // x z pairs
    std::span<const float> spine;         // x y z triples
    std::span<const float> scale;         // x z pairs: one for all spine points, or one each
    std::span<const float> orientation;   // axis x y z and angle: one for all, or one each
    bool beginCap = true;
    bool endCap = true;
    bool ccw = true;
};

// The most vertices an Extrusion may generate: the mesh grows with the product of the two
// lists, so a few kilobytes of input could otherwise ask for gigabytes.
constexpr std::size_t kMaxExtrusionVertices = std::size_t{1} << 20;

// Whether the extrusion has a surface to build: 2 or more cross-section and spine points, and
// no more than kMaxExtrusionVertices vertices.
bool extrusionIsBuildable(const ExtrusionShape& shape);

// Points, faces (sides in spine order, then the begin and the end cap) and VRML97's default
// texture coordinates with their index list. A closed cross-section (last point equal to the
// first) and a closed spine whose last ring falls on the first reuse those vertices, so the
// seam edges are shared; their texture coordinates stay apart (u 1 against u 0). Only for a
// buildable extrusion.
GeneratedMesh buildExtrusion(const ExtrusionShape& shape);

}  // namespace orrery
