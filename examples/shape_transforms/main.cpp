// shape_transforms: loads a VRML97 world from memory with the Orrery library, prints the
// load's messages as records (file:line:column: severity: text) and then, for every place a
// Shape appears, the matrix that places it in the world.
//
//   shape_transforms examples/room_with_errors.wrl
//
// The file is read into memory by this program, as a world arriving over a network or from
// an archive would be; the file's own path is given as the base url, so that the world's
// relative Inlines and textures are found beside it. The library's message channel is
// silenced: the records hold everything it would have written, with the place it concerns.
#include <orrery/orrery.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace orrery;

namespace {

// A message channel that writes nothing.
class Silent : public System {
protected:
    void writeText(Channel, std::string_view) override {}
};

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

Matrix translation(const float* t, double sign = 1)
{
    Matrix m = identity();
    for (int i = 0; i < 3; ++i) m[i][3] = sign * t[i];
    return m;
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
           rotation(so) * scale * rotation(so, -1) * translation(center, -1);
}

// The nodes below one node: those its SFNode and MFNode fields hold, in declaration order
// (an Inline's children field holds the nodes read from its url).
std::vector<VrmlNode*> nodesBelow(VrmlNode& node)
{
    std::vector<VrmlNode*> below;
    if (const VrmlNodeDecl* decl = node.nodeDecl()) {
        for (const VrmlInterfaceEntry& entry : decl->fields()) {
            const VrmlField* value = node.fieldValue(entry.name.c_str());
            if (!value) continue;
            if (const VrmlSFNode* single = value->asSFNode()) {
                if (single->get()) below.push_back(single->get());
            } else if (const VrmlMFNode* list = value->asMFNode()) {
                for (std::size_t i = 0; i < list->size(); ++i)
                    if (list->get(i)) below.push_back(list->get(i));
            }
        }
    }
    return below;
}

// Prints a line for every Shape below `node`, with the matrix that places it. `path` holds
// the nodes above, so that a world that holds itself ends.
void visit(VrmlNode& node, const Matrix& above, std::vector<const VrmlNode*>& path)
{
    for (const VrmlNode* outer : path)
        if (outer == &node) return;
    if (VrmlNodeShape* shape = node.asShape()) {
        const VrmlNode* geometry = shape->getGeometry();
        std::printf("%-9s %-15s", shape->hasName() ? shape->name() : "-", geometry ? geometry->typeName() : "-");
        for (int row = 0; row < 3; ++row) {
            std::printf(row == 0 ? " [" : " |");
            for (int column = 0; column < 4; ++column) {
                const double value = std::fabs(above[row][column]) < 5e-5 ? 0.0 : above[row][column];
                std::printf(" %7.4f", value);
            }
        }
        std::printf(" ]\n");
        return;
    }
    const Matrix here = node.asTransform() ? above * transformMatrix(*node.asTransform()) : above;
    path.push_back(&node);
    for (VrmlNode* below : nodesBelow(node)) visit(*below, here, path);
    path.pop_back();
}

// Loads the world from its bytes and prints the records, the status and the Shapes.
int printWorld(const std::string& bytes, const char* url)
{
    VrmlScene scene;
    const LoadStatus status = scene.loadFromMemory(bytes, url);
    for (const Diagnostic& record : scene.diagnostics())
        std::printf("%s:%d:%d: %s: %s\n", record.url.c_str(), record.line, record.column,
                    severityName(record.severity), record.text.c_str());
    std::printf("load: %s\n", loadStatusName(status));
    if (status == LoadStatus::Failed) return 1;

    std::printf("shapes (name, geometry, world matrix rows):\n");
    std::vector<const VrmlNode*> path;
    const VrmlMFNode& top = scene.root()->getChildren();
    for (std::size_t i = 0; i < top.size(); ++i)
        if (top.get(i)) visit(*top.get(i), identity(), path);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shape_transforms WORLD.wrl\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "shape_transforms: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    // The channel is process-wide: set it before any load, and back once none runs.
    Silent silent;
    System* const previous = systemServices;
    systemServices = &silent;
    const int status = printWorld(bytes, argv[1]);
    systemServices = previous;
    return status;
}
