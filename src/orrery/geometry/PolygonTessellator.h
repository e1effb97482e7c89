// Filled outlines as triangles: the area where the contours' winding number is not zero
// (the rule glyph outlines are drawn by), so that counters such as the inside of an "O"
// stay open and overlapping contours fill once.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "orrery/geometry/OutlineFlattener.h"

namespace orrery {

struct FlatTriangles {
    // The contours' points that the triangles use, and the points where contours cross.
    std::vector<OutlinePoint> vertices;
    // Vertex numbers, each triangle counter-clockwise seen from +z.
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Empty when the contours enclose nothing (or the tessellator gives up on them).
FlatTriangles tessellateNonzero(const std::vector<OutlineContour>& contours);

}  // namespace orrery
