/*
 * Computes a mesh's normals from its points and faces. The index list is first split into faces
 * with one normal each; the crease angle then decides whether those are stored as they are or
 * summed for each corner over the faces around its vertex. Each face must end in -1, and each
 * vertex number must be below the point count.
 */
#include "orrery/geometry/CreaseNormals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

#include "orrery/geometry/FaceNormals.h"

namespace orrery {

namespace {

using Unit = UnitNormal;

bool isZero(const Unit& n) { return n.isZero(); }

// Face number and first corner of every face (faces are ended by -1), plus the end.
struct FaceList {
    // Indices 0 1 2 -1 0 2 3 -1 give 0, 4, 8; the corners of face f stop before start[f + 1] - 1.
    std::vector<std::size_t> start;  // one more entry than faces: the end of the last face + 1
    std::vector<Unit> normal;
};

FaceList listFaces(const GeneratedMesh& mesh)
{
    FaceList faces;
    faces.start.push_back(0);
    for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
        if (mesh.coordIndex[k] != -1) continue;
        faces.normal.push_back(
            newellNormal(mesh.points, std::span<const int32_t>(mesh.coordIndex).subspan(faces.start.back(), k - faces.start.back())));
        faces.start.push_back(k + 1);
    }
    return faces;
}

void appendNormal(GeneratedMesh& mesh, double x, double y, double z)
{
    // A zero sum skips the division and is stored as the zero normal.
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0) x /= length, y /= length, z /= length;
    mesh.normals.insert(mesh.normals.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

void addFaceNormals(GeneratedMesh& mesh, const FaceList& faces)
{
    mesh.normalPerVertex = false;
    for (const Unit& n : faces.normal) appendNormal(mesh, n.x, n.y, n.z);
}

void addCornerNormals(GeneratedMesh& mesh, const FaceList& faces, double creaseAngle)
{
    // The faces around each vertex, in face order (one counting pass, then a filling pass).
    std::size_t vertexCount = mesh.points.size() / 3;
    // Counts sit one place up so that the running sum yields starts: counts 2, 1, 3 are held as 0,
    // 2, 1, 3 and become 0, 2, 3, 6.
    std::vector<std::size_t> around(vertexCount + 1, 0);
    for (int32_t v : mesh.coordIndex)
        if (v >= 0) ++around[static_cast<std::size_t>(v) + 1];
    for (std::size_t v = 0; v < vertexCount; ++v) around[v + 1] += around[v];
    std::vector<uint32_t> faceAt(around.back());
    // Write positions that advance, while around keeps the starts.
    std::vector<std::size_t> fill(around.begin(), around.end() - 1);
    const std::size_t faceCount = faces.normal.size();
    // Going up by face number puts repeats of a face next to each other at a vertex, which the
    // duplicate test below needs.
    for (std::size_t f = 0; f < faceCount; ++f)
        for (std::size_t k = faces.start[f]; k + 1 < faces.start[f + 1]; ++k)
            faceAt[fill[static_cast<std::size_t>(mesh.coordIndex[k])]++] = static_cast<uint32_t>(f);

    const double cosCrease = std::cos(creaseAngle);
    mesh.normalPerVertex = true;
    mesh.normals.reserve(3 * (mesh.coordIndex.size() - faceCount));
    mesh.normalIndex.reserve(mesh.coordIndex.size());
    int32_t next = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        const Unit& own = faces.normal[f];
        for (std::size_t k = faces.start[f]; k + 1 < faces.start[f + 1]; ++k) {
            double x = 0, y = 0, z = 0;
            // A face without area still gets a zero normal per corner, keeping the numbering in
            // step.
            if (!isZero(own)) {
                const std::size_t v = static_cast<std::size_t>(mesh.coordIndex[k]);
                for (std::size_t a = around[v]; a < around[v + 1]; ++a) {
                    const Unit& other = faces.normal[faceAt[a]];
                    // The same face may sit twice at a vertex it visits twice; count it once.
                    if (a > around[v] && faceAt[a] == faceAt[a - 1]) continue;
                    // A larger cosine means a smaller angle. The zero test matters for crease
                    // angles above 90 degrees, where a cosine of 0 would pass.
                    const double cosine = own.x * other.x + own.y * other.y + own.z * other.z;
                    if (faceAt[a] == f || (!isZero(other) && cosine > cosCrease))
                        x += other.x, y += other.y, z += other.z;
                }
            }
            appendNormal(mesh, x, y, z);
            mesh.normalIndex.push_back(next++);
        }
        // Repeats the face ends, so normalIndex lines up with coordIndex.
        mesh.normalIndex.push_back(-1);
    }
}

}  // namespace

void addCreaseNormals(GeneratedMesh& mesh, float creaseAngle)
{
    mesh.normals.clear();
    mesh.normalIndex.clear();
    // Both lists stay empty and normalPerVertex keeps its value.
    if (creaseAngle >= std::numbers::pi_v<float>) return;
    const FaceList faces = listFaces(mesh);
    if (creaseAngle > 0.0f) {
        addCornerNormals(mesh, faces, creaseAngle);
    } else {
        addFaceNormals(mesh, faces);
    }
}

}  // namespace orrery
