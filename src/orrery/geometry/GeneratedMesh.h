// The indexed face set that VRML97 defines for a generated surface (ElevationGrid, Extrusion),
// in the node's own list form: points, faces, and normals and texture coordinates where the
// generator makes them. Owned arrays that a writer may lend out as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrery {

struct GeneratedMesh {
    std::vector<float> points;
    std::vector<int32_t> coordIndex;
    std::vector<float> normals;
    std::vector<int32_t> normalIndex;
    bool normalPerVertex = true;
    std::vector<float> texCoords;
    std::vector<int32_t> texCoordIndex;
    // How many computed coordinates fell outside the float range and were clamped to it.
    std::size_t clampedValues = 0;

    std::size_t faceCount() const
    {
        std::size_t count = 0;
        for (int32_t value : coordIndex) count += value == -1;
        return count;
    }
};

// A computed coordinate as a float: values beyond the float range become its largest finite
// value of the same sign (counted in `clamped`), so that a mesh never holds an infinity.
float clampToFloat(double value, std::size_t& clamped);

}  // namespace orrery
