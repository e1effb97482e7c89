// Every real world of the shared corpus, converted by the real program, must put each mesh
// vertex where the world's own Transforms put it. The expected positions come from the world
// read by the VRML library and VRML97's Transform matrix computed here; the converted ones from
// the scene file read back by the independent reader. Shapes are paired with meshes in the order
// the converter meets them: a Switch stands for its chosen node, an LOD for its first level.
// The same run checks the hard marks of every face set without normals against VRML97's
// crease rule, computed here from the faces the scene file holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeLOD.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/TaScene.h"

using namespace orrery;
using namespace testsupport;

namespace fs = std::filesystem;

namespace {

using ta::Mat4;
using ta::Vec3;

const fs::path kCorpusDir = fs::path(VR2TARN_SHARED_DIR) / "corpus";

Mat4 rotation(const VrmlSFRotation& r, double sign = 1.0)
{
    return Mat4::axisAngle({r.x(), r.y(), r.z()}, sign * r.angle());
}

Vec3 vec(const VrmlSFVec3f& v) { return {v.x(), v.y(), v.z()}; }

// VRML97: p' = T * C * R * SR * S * SR^-1 * C^-1 * p
Mat4 transformMatrix(VrmlNodeTransform& t)
{
    const Vec3 center = vec(t.getCenter());
    return Mat4::translation(vec(t.getTranslation())) * Mat4::translation(center) * rotation(t.getRotation()) *
           rotation(t.getScaleOrientation()) * Mat4::scaling(vec(t.getScale())) *
           rotation(t.getScaleOrientation(), -1.0) * Mat4::translation(-1.0 * center);
}

// One mesh's points and the world matrix of the Shape holding it. An Extrusion's points are
// checked by its own tests; here it only keeps the pairing of Shapes and meshes in step.
struct ExpectedMesh {
    Mat4 world;
    std::vector<Vec3> points;
    bool checkPoints = true;
    // A face set without normals: its shared edges are hard by this crease angle.
    bool checkCreases = false;
    double creaseAngle = 0;
};

bool hasVisibleLetter(const VrmlNodeText& text)
{
    const VrmlMFString& strings = text.getString();
    for (std::size_t i = 0; i < strings.size(); ++i)
        for (const char* c = strings.get(i); c != nullptr && *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) > ' ') return true;
    return false;
}

class ShapeWalk {
public:
    std::vector<ExpectedMesh> meshes;

    void children(VrmlNode* node, const Mat4& world)
    {
        onPath_.insert(node);
        if (VrmlNodeGroup* group = node->asGroup()) {
            for (std::size_t i = 0; i < group->childCount(); ++i) child(group->child(static_cast<long>(i)), world);
        } else if (VrmlNodeLOD* lod = node->asLOD()) {
            if (lod->getLevel().size() > 0) child(lod->getLevel()[0], world);
        }
        onPath_.erase(node);
    }

private:
    void child(VrmlNode* node, const Mat4& world)
    {
        std::unordered_set<VrmlNode*> switches;
        while (node != nullptr && node->asSwitch() != nullptr) {
            VrmlNodeSwitch* s = node->asSwitch();
            const int choice = s->getWhichChoice();
            if (choice < 0 || static_cast<std::size_t>(choice) >= s->getChoice().size()) return;
            if (!switches.insert(node).second) return;
            node = s->getChoice()[static_cast<std::size_t>(choice)];
        }
        if (node == nullptr) return;
        if (VrmlNodeShape* shape = node->asShape()) addShape(*shape, world);
        if (onPath_.count(node) != 0) return;
        if (VrmlNodeTransform* transform = node->asTransform()) {
            children(node, world * transformMatrix(*transform));
        } else if (node->asGroup() != nullptr || node->asLOD() != nullptr) {
            children(node, world);
        }
    }

    void addShape(VrmlNodeShape& shape, const Mat4& world)
    {
        VrmlNode* geometry = shape.getGeometry();
        if (geometry != nullptr && geometry->asElevationGrid() != nullptr) return addGrid(*geometry->asElevationGrid(), world);
        if (geometry != nullptr && geometry->asExtrusion() != nullptr) return addExtrusion(*geometry->asExtrusion(), world);
        // Text with a visible letter is a mesh of its letters; its outlines are checked elsewhere.
        if (geometry != nullptr && geometry->asText() != nullptr) {
            if (hasVisibleLetter(*geometry->asText())) meshes.push_back(ExpectedMesh{world, {}, false});
            return;
        }
        VrmlNodeIFaceSet* faceSet = geometry != nullptr ? geometry->asIFaceSet() : nullptr;
        VrmlNode* coord = faceSet != nullptr ? faceSet->getCoord() : nullptr;
        VrmlNodeCoordinate* coordinate = coord != nullptr ? coord->asCoordinate() : nullptr;
        if (coordinate == nullptr) return;
        ExpectedMesh mesh{world, {}};
        VrmlNode* normal = faceSet->getNormal();
        mesh.checkCreases = normal == nullptr || normal->asNormal() == nullptr || normal->asNormal()->getVector().size() == 0;
        mesh.creaseAngle = faceSet->getCreaseAngle();
        const VrmlMFVec3f& points = coordinate->getPoint();
        const float* p = points.get();
        for (std::size_t i = 0; i < points.size(); ++i, p += 3) mesh.points.push_back({p[0], p[1], p[2]});
        meshes.push_back(std::move(mesh));
    }

    // VRML97: grid point (i, j) at (i * xSpacing, height[i + j * xDimension], j * zSpacing);
    // a grid with fewer than 2 points a side or too few heights has no mesh.
    void addGrid(VrmlNodeElevationGrid& grid, const Mat4& world)
    {
        const long long nx = grid.getXDimension(), nz = grid.getZDimension();
        if (nx < 2 || nz < 2 || static_cast<long long>(grid.getHeight().size()) < nx * nz) return;
        ExpectedMesh mesh{world, {}};
        for (long long j = 0; j < nz; ++j)
            for (long long i = 0; i < nx; ++i)
                mesh.points.push_back({double(i) * grid.getXSpacing(), grid.getHeight()[std::size_t(i + j * nx)],
                                       double(j) * grid.getZSpacing()});
        meshes.push_back(std::move(mesh));
    }

    void addExtrusion(VrmlNodeExtrusion& extrusion, const Mat4& world)
    {
        const std::size_t spine = extrusion.getSpine().size(), section = extrusion.getCrossSection().size();
        if (spine < 2 || section < 2 || spine * section > (std::size_t{1} << 20)) return;
        meshes.push_back({world, {}, false});
    }

    std::unordered_set<VrmlNode*> onPath_;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    if (!fs::exists(kCorpusDir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpusDir)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() &&
            (extension == ".wrl" || extension == ".wrz" || extension == ".gz" || extension == ".vrml"))
            files.push_back(fs::relative(entry.path(), kCorpusDir).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

double largestLinear(const Mat4& m)
{
    double largest = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) largest = std::fmax(largest, std::fabs(m.m[i][j]));
    return largest;
}

// Counts shared by the whole run, printed at the end.
int gWorldsChecked = 0;
long long gVerticesChecked = 0;
long long gCreaseEdgesChecked = 0;

// Unit normal of a face (Newell), zero when it has no area to speak of at the file's six decimals.
Vec3 faceNormal(const std::vector<Vec3>& points, const std::vector<int>& loop, double extent)
{
    Vec3 sum{0, 0, 0};
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const int a = loop[k], b = loop[(k + 1) % loop.size()];
        if (a < 0 || b < 0 || a >= int(points.size()) || b >= int(points.size())) return {0, 0, 0};
        const Vec3 &p = points[std::size_t(a)], &q = points[std::size_t(b)];
        sum = sum + Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
    }
    const double length = ta::length(sum);
    if (!(length > 1e-6 * extent * extent + 1e-10)) return {0, 0, 0};
    return (1.0 / length) * sum;
}

// Every shared edge of a face set without normals is hard exactly when two of its faces are
// creaseAngle or more apart (a face without area is smooth against everything). Edges whose
// faces sit within rounding of the crease angle, or are all but degenerate, are not judged.
void checkCreases(const ta::Scene& scene, const ta::Node& mesh, double creaseAngle)
{
    const std::vector<Vec3> points = scene.vec3s(mesh, ".vt");
    Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Vec3& p : points) {
        low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
        high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
    }
    const double extent = points.empty() ? 0.0 : ta::length(high - low);
    const std::vector<std::vector<int>> faces = scene.faces(mesh);
    std::vector<Vec3> normals;
    std::map<std::pair<int, int>, std::vector<std::size_t>> facesOfEdge;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        normals.push_back(faceNormal(points, faces[f], extent));
        for (std::size_t k = 0; k < faces[f].size(); ++k) {
            const int a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
            facesOfEdge[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    const double cosCrease = std::cos(static_cast<float>(creaseAngle));
    const bool everySmooth = static_cast<float>(creaseAngle) >= 3.14159265f;
    int failures = 0;
    for (const ta::Scene::Edge& edge : scene.edges(mesh)) {
        const std::vector<std::size_t>& around = facesOfEdge[{std::min(edge.a, edge.b), std::max(edge.a, edge.b)}];
        bool hard = false, unsure = false;
        for (std::size_t i = 0; i < around.size(); ++i)
            for (std::size_t j = i + 1; j < around.size(); ++j) {
                const Vec3 &n = normals[around[i]], &m = normals[around[j]];
                if (ta::length(n) == 0 || ta::length(m) == 0) {
                    unsure = unsure || around[i] != around[j];
                    continue;
                }
                const double cosine = ta::dot(n, m);
                if (std::fabs(cosine - cosCrease) < 1e-4) unsure = true;
                hard = hard || (!everySmooth && cosine <= cosCrease);
            }
        if (unsure) continue;
        ++gCreaseEdgesChecked;
        if (edge.hard != hard && failures++ < 3)
            ADD_FAILURE() << mesh.path << " edge " << edge.a << "-" << edge.b << (edge.hard ? " hard" : " smooth")
                          << " with creaseAngle " << creaseAngle;
    }
}

TEST(CorpusPlacementTest, MeshVerticesLandWhereTheWorldsTransformsPutThemAndCreasesAreHard)
{
    const std::vector<std::string> files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << kCorpusDir;
    const fs::path work = fs::temp_directory_path() / ("vr2tarn_placement_" + std::to_string(::getpid()));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const fs::path input = kCorpusDir / file;
        fs::remove_all(work);
        fs::create_directories(work);
        const std::string command = "cd '" + work.string() + "' && timeout 300 '" + VR2TARN_BINARY + "' -i '" +
                                    input.string() + "' -o out.ta >/dev/null 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << "the converter died";

        ShapeWalk walk;
        {
            VrmlScene scene(input.string().c_str(), nullptr);
            if (scene.root() != nullptr) walk.children(scene.root(), Mat4::identity());
        }
        const ta::Scene converted(readFile(work / "out.ta"));
        std::vector<const ta::Node*> meshes;
        for (const ta::Node* mesh : converted.ofType("mesh"))
            if (converted.has(*mesh, ".vt")) meshes.push_back(mesh);
        ASSERT_EQ(meshes.size(), walk.meshes.size()) << "meshes with vertices in the scene file and the world";

        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const ExpectedMesh& expected = walk.meshes[m];
            if (!expected.checkPoints) continue;
            const std::vector<Vec3> actual = converted.worldVertices(*meshes[m]);
            ASSERT_EQ(actual.size(), expected.points.size()) << meshes[m]->path;
            std::vector<Vec3> want;
            Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
            for (const Vec3& p : expected.points) {
                want.push_back(expected.world.point(p));
                low = {std::fmin(low.x, want.back().x), std::fmin(low.y, want.back().y), std::fmin(low.z, want.back().z)};
                high = {std::fmax(high.x, want.back().x), std::fmax(high.y, want.back().y), std::fmax(high.z, want.back().z)};
            }
            const double extent = want.empty() ? 0.0 : ta::length(high - low);
            // Relative to the mesh's size, plus the six-decimal rounding of the file's numbers
            // carried through the world matrix.
            const double rounding = 1e-6 * (1.0 + largestLinear(expected.world));
            int failures = 0;
            for (std::size_t i = 0; i < want.size() && failures < 3; ++i) {
                const double tolerance = 1e-5 * std::fmax(extent, ta::length(want[i])) + rounding;
                const double error = ta::length(actual[i] - want[i]);
                if (error > tolerance) {
                    ++failures;
                    ADD_FAILURE() << meshes[m]->path << " vertex " << i << " off by " << error << " (tolerance "
                                  << tolerance << ")";
                }
            }
            gVerticesChecked += static_cast<long long>(want.size());
            if (expected.checkCreases) checkCreases(converted, *meshes[m], expected.creaseAngle);
        }
        ++gWorldsChecked;
    }
    fs::remove_all(work);
    std::printf("checked %d worlds, %lld vertices, %lld edges of face sets without normals\n", gWorldsChecked,
                gVerticesChecked, gCreaseEdgesChecked);
}

}  // namespace
