// shape_areas: reads a VRML97 world with the Orrery library and prints, for every place a
// Shape appears, how many triangles its geometry makes and its surface area in world space.
//
//   shape_areas examples/table.wrl
//
// The polygons come from the library's geometry layer (orrery::polygonsOf), which knows how
// each geometry node makes its surface; this program only places them in the world through
// the Transforms above each Shape and adds up the triangles of each face's fan.
#include <orrery/field/VrmlMFNode.h>
#include <orrery/field/VrmlSFNode.h>
#include <orrery/geometry/Polygons.h>
#include <orrery/node/VrmlNode.h>
#include <orrery/node/VrmlNodeDecl.h>
#include <orrery/node/VrmlNodeGroup.h>
#include <orrery/node/VrmlScene.h>
#include <orrery/nodes/VrmlNodeShape.h>
#include <orrery/nodes/VrmlNodeTransform.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orrery;

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

Matrix translation(const float* t)
{
    Matrix m = identity();
    for (int i = 0; i < 3; ++i) m[i][3] = t[i];
    return m;
}

Matrix negatedTranslation(const float* t)
{
    const float back[3] = {-t[0], -t[1], -t[2]};
    return translation(back);
}

// Rotation by the angle about the axis (x, y, z, angle), by Rodrigues' formula.
Matrix rotation(const float* r, double sign = 1)
{
    Matrix m = identity();
    double x = r[0], y = r[1], z = r[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return m;
    x /= length, y /= length, z /= length;
    const double c = std::cos(sign * r[3]), s = std::sin(sign * r[3]), t = 1 - c;
    m[0] = {t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0};
    m[1] = {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0};
    m[2] = {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0};
    return m;
}

// VRML97's Transform: T * C * R * SR * S * -SR * -C.
Matrix transformMatrix(const VrmlNodeTransform& t)
{
    Matrix scale = identity();
    for (int i = 0; i < 3; ++i) scale[i][i] = t.getScale().get()[i];
    const float* center = t.getCenter().get();
    const float* so = t.getScaleOrientation().get();
    return translation(t.getTranslation().get()) * translation(center) * rotation(t.getRotation().get()) *
           rotation(so) * scale * rotation(so, -1) * negatedTranslation(center);
}

std::array<double, 3> place(const Matrix& m, const float* p)
{
    std::array<double, 3> q{};
    for (int i = 0; i < 3; ++i) q[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return q;
}

// Area of the triangle a b c.
double triangleArea(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// World-space area of the mesh, each face cut into a fan from its first corner.
double worldArea(const PolygonMesh& mesh, const Matrix& m)
{
    double area = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < mesh.coordIndex.size(); ++k) {
        if (mesh.coordIndex[k] != -1) continue;
        const auto corner = [&](std::size_t j) { return place(m, &mesh.points[3 * std::size_t(mesh.coordIndex[j])]); };
        for (std::size_t j = start + 1; j + 1 < k; ++j) area += triangleArea(corner(start), corner(j), corner(j + 1));
        start = k + 1;
    }
    return area;
}

// The nodes held by one node's SFNode and MFNode fields, in declaration order.
std::vector<VrmlNode*> heldNodes(const VrmlNode& node)
{
    std::vector<VrmlNode*> held;
    const VrmlNodeDecl* decl = node.nodeDecl();
    if (!decl) return held;
    for (const VrmlInterfaceEntry& entry : decl->fields()) {
        const VrmlField* value = node.fieldValue(entry.name.c_str());
        if (!value) continue;
        if (const VrmlSFNode* single = value->asSFNode()) {
            if (single->get()) held.push_back(single->get());
        } else if (const VrmlMFNode* list = value->asMFNode()) {
            for (std::size_t i = 0; i < list->size(); ++i)
                if (list->get(i)) held.push_back(list->get(i));
        }
    }
    return held;
}

// Visits every node below `node` with the matrix that places it in the world, printing a line
// for each Shape. `path` holds the nodes above, so that a world that holds itself ends.
void visit(VrmlNode& node, const Matrix& above, std::vector<const VrmlNode*>& path)
{
    for (const VrmlNode* outer : path)
        if (outer == &node) return;
    if (VrmlNodeShape* shape = node.asShape()) {
        VrmlNode* geometry = shape->getGeometry();
        if (!geometry) return;
        const std::optional<PolygonMesh> mesh = polygonsOf(*geometry);
        if (!mesh) return;
        const std::string name = shape->hasName() ? shape->name() : "-";
        std::printf("  %-10s %-15s %5zu triangles  area %9.4f\n", name.c_str(), geometry->typeName(),
                    mesh->triangleCount(), worldArea(*mesh, above));
        return;
    }
    const Matrix here = node.asTransform() ? above * transformMatrix(*node.asTransform()) : above;
    path.push_back(&node);
    for (VrmlNode* child : heldNodes(node)) visit(*child, here, path);
    path.pop_back();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shape_areas WORLD.wrl\n");
        return 2;
    }
    VrmlScene scene(argv[1]);  // reports problems on standard error
    if (!scene.loadSucceeded()) return 1;
    std::printf("shapes (name, geometry, triangles, area in world space):\n");
    std::vector<const VrmlNode*> path;
    const VrmlMFNode& top = scene.root()->getChildren();
    for (std::size_t i = 0; i < top.size(); ++i)
        if (top.get(i)) visit(*top.get(i), identity(), path);
    return 0;
}
