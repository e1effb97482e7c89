// ElevationGrid to mesh arrays. Vertex k = i + j * xDimension is grid point (i, j), so the
// node's per-vertex colours, normals and texture coordinates apply by vertex number and its
// per-quad lists by face number, exactly as in the face set VRML97 defines.
#include "orrery/geometry/ElevationGridMesh.h"

#include <cstdint>

namespace orrery {

namespace {

// The four corners of cell (i, j): (i, j), (i, j+1), (i+1, j+1), (i+1, j) turn
// counterclockwise seen from +Y; ccw FALSE walks them the other way round.
void appendQuad(GeneratedMesh& mesh, int32_t xDimension, int32_t i, int32_t j, bool ccw)
{
    const int32_t corners[4] = {i + j * xDimension, i + (j + 1) * xDimension, i + 1 + (j + 1) * xDimension,
                                i + 1 + j * xDimension};
    if (ccw) {
        mesh.coordIndex.insert(mesh.coordIndex.end(), corners, corners + 4);
    } else {
        mesh.coordIndex.insert(mesh.coordIndex.end(), {corners[3], corners[2], corners[1], corners[0]});
    }
    mesh.coordIndex.push_back(-1);
}

}  // namespace

bool elevationGridIsBuildable(const ElevationGridShape& grid)
{
    if (grid.xDimension < 2 || grid.zDimension < 2) return false;
    const long long needed = static_cast<long long>(grid.xDimension) * grid.zDimension;
    // Vertex numbers must fit the index lists.
    return needed <= INT32_MAX && static_cast<long long>(grid.height.size()) >= needed;
}

GeneratedMesh buildElevationGrid(const ElevationGridShape& grid)
{
    GeneratedMesh mesh;
    const int32_t nx = grid.xDimension;
    const int32_t nz = grid.zDimension;
    const std::size_t vertices = static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
    mesh.points.reserve(3 * vertices);
    mesh.texCoords.reserve(2 * vertices);
    for (int32_t j = 0; j < nz; ++j) {
        for (int32_t i = 0; i < nx; ++i) {
            const float height = grid.height[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx];
            mesh.points.insert(mesh.points.end(),
                               {clampToFloat(static_cast<double>(grid.xSpacing) * i, mesh.clampedValues), height,
                                clampToFloat(static_cast<double>(grid.zSpacing) * j, mesh.clampedValues)});
            mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>(i) / static_cast<float>(nx - 1),
                                                         static_cast<float>(j) / static_cast<float>(nz - 1)});
        }
    }
    mesh.coordIndex.reserve(5 * static_cast<std::size_t>(nx - 1) * static_cast<std::size_t>(nz - 1));
    for (int32_t j = 0; j + 1 < nz; ++j)
        for (int32_t i = 0; i + 1 < nx; ++i) appendQuad(mesh, nx, i, j, grid.ccw);
    return mesh;
}

}  // namespace orrery
