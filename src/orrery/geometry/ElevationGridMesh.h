// The IndexedFaceSet that VRML97 defines for an ElevationGrid: one vertex per height at
// (i * xSpacing, height[i + j * xDimension], j * zSpacing), one quad per grid cell in rows of
// increasing j, each wound so that its normal points up (+Y) unless ccw is FALSE.
#pragma once
#include <cstdint>
#include <span>

#include "orrery/geometry/GeneratedMesh.h"

namespace orrery {

struct ElevationGridShape {
    int32_t xDimension = 0;
    int32_t zDimension = 0;
    float xSpacing = 1.0f;
    float zSpacing = 1.0f;
    std::span<const float> height;
    bool ccw = true;
};

// Whether the grid has quads and enough heights for them (2 or more in each dimension and at
// least xDimension * zDimension heights; extra heights are ignored).
bool elevationGridIsBuildable(const ElevationGridShape& grid);

// Points, quads and the default texture coordinates (s from 0 along +X to 1 at the last
// column, t likewise along +Z), one per vertex with an empty texCoordIndex. Only for a
// buildable grid.
GeneratedMesh buildElevationGrid(const ElevationGridShape& grid);

}  // namespace orrery
