// Extrusion to mesh arrays. The SCP frames follow VRML97: Y along the spine (the neighbours'
// difference), Z normal to the plane of the two neighbouring spine segments, X = Y x Z; an
// undefined Z (collinear points) takes the previous point's, the first defined one serves the
// points before it, a Z opposite to the previous one is flipped, and a wholly collinear spine
// uses the rotation of +Y onto its direction. Coincident spine points share one frame.
#include "orrery/geometry/ExtrusionMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orrery {

namespace {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The vector scaled to length 1, or nothing when it has no usable direction.
bool normalize(Vec3& a)
{
    const double l = length(a);
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    a = (1.0 / l) * a;
    return true;
}

struct Frame {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// Rotation by `angle` about the unit `axis` applied to v (Rodrigues).
Vec3 rotate(const Vec3& axis, double angle, const Vec3& v)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return c * v + s * cross(axis, v) + (1.0 - c) * dot(axis, v) * axis;
}

// The frame that turns +Y onto `direction` by the shortest rotation.
Frame frameTurningYOnto(Vec3 direction)
{
    Frame frame;
    if (!normalize(direction)) return frame;
    Vec3 axis = cross(Vec3{0, 1, 0}, direction);
    const double angle = std::atan2(length(axis), direction.y);
    if (!normalize(axis)) axis = {1, 0, 0};  // +Y itself, or -Y: a half turn about X
    frame.x = rotate(axis, angle, frame.x);
    frame.y = rotate(axis, angle, frame.y);
    frame.z = rotate(axis, angle, frame.z);
    return frame;
}

// Y axes of the distinct spine points `u`.
std::vector<Vec3> spineYAxes(const std::vector<Vec3>& u, bool closed)
{
    const std::size_t k = u.size();
    std::vector<Vec3> y(k);
    for (std::size_t i = 0; i < k; ++i) {
        if (i == 0 || i + 1 == k) {
            y[i] = closed ? u[1] - u[k - 2] : (i == 0 ? u[1] - u[0] : u[k - 1] - u[k - 2]);
            if (closed && length(y[i]) == 0) y[i] = u[1] - u[0];
        } else {
            y[i] = u[i + 1] - u[i - 1];
            if (length(y[i]) == 0) y[i] = u[i + 1] - u[i];  // the spine turns straight back
        }
        normalize(y[i]);
    }
    return y;
}

// Z axes of the distinct spine points, or nothing when the whole spine is collinear.
bool spineZAxes(const std::vector<Vec3>& u, bool closed, std::vector<Vec3>& z)
{
    const std::size_t k = u.size();
    z.assign(k, Vec3{});
    std::vector<bool> defined(k, false);
    for (std::size_t i = 0; i < k; ++i) {
        if (i == 0 || i + 1 == k) {
            if (closed) z[i] = cross(u[1] - u[0], u[k - 2] - u[0]);
        } else {
            z[i] = cross(u[i + 1] - u[i], u[i - 1] - u[i]);
        }
        defined[i] = normalize(z[i]);
    }
    const auto first = std::find(defined.begin(), defined.end(), true);
    if (first == defined.end()) return false;
    for (std::size_t i = 0; i < k; ++i) {
        if (!defined[i]) z[i] = i == 0 ? z[static_cast<std::size_t>(first - defined.begin())] : z[i - 1];
        if (i > 0 && dot(z[i], z[i - 1]) < 0) z[i] = -1.0 * z[i];
    }
    return true;
}

// Frames of the distinct spine points.
std::vector<Frame> distinctFrames(const std::vector<Vec3>& u)
{
    const std::size_t k = u.size();
    if (k < 2) return std::vector<Frame>(k);
    const bool closed = k > 2 && u.front() == u.back();
    std::vector<Vec3> z;
    if (!spineZAxes(u, closed, z)) return std::vector<Frame>(k, frameTurningYOnto(u[1] - u[0]));
    const std::vector<Vec3> y = spineYAxes(u, closed);
    std::vector<Frame> frames(k);
    for (std::size_t i = 0; i < k; ++i) {
        frames[i].y = y[i];
        // Keep the frame orthonormal where the spine's own axes are not quite perpendicular.
        Vec3 zi = z[i] - dot(z[i], y[i]) * y[i];
        if (normalize(zi)) frames[i].z = zi;
        else frames[i] = frameTurningYOnto(y[i]);
        frames[i].x = cross(frames[i].y, frames[i].z);
    }
    if (closed) frames[k - 1] = frames[0];
    return frames;
}

// One frame per spine point; coincident neighbours share the frame of their first point.
std::vector<Frame> spineFrames(const std::vector<Vec3>& spine)
{
    std::vector<Vec3> distinct;
    std::vector<std::size_t> which(spine.size());
    for (std::size_t i = 0; i < spine.size(); ++i) {
        if (distinct.empty() || !(distinct.back() == spine[i])) distinct.push_back(spine[i]);
        which[i] = distinct.size() - 1;
    }
    const std::vector<Frame> frames = distinctFrames(distinct);
    std::vector<Frame> result(spine.size());
    for (std::size_t i = 0; i < spine.size(); ++i) result[i] = frames[which[i]];
    return result;
}

// Fractions of the accumulated length along a polyline of `count` points (by position when
// the polyline has no length).
template <typename Distance>
std::vector<float> lengthFractions(std::size_t count, Distance distance)
{
    std::vector<double> sum(count, 0.0);
    for (std::size_t i = 1; i < count; ++i) sum[i] = sum[i - 1] + distance(i - 1, i);
    std::vector<float> fractions(count);
    const double total = count > 0 ? sum.back() : 0.0;
    for (std::size_t i = 0; i < count; ++i)
        fractions[i] = static_cast<float>(total > 0 && std::isfinite(total) ? sum[i] / total
                                                                             : double(i) / double(count - 1));
    return fractions;
}

// Entry i of a per-spine-point list of `width` floats: one entry serves all points, a short
// list repeats its last entry, an empty one gives `fallback`.
const float* perPoint(std::span<const float> list, std::size_t width, std::size_t i, const float* fallback)
{
    const std::size_t count = list.size() / width;
    if (count == 0) return fallback;
    return list.data() + width * std::min(i, count - 1);
}

struct Layout {
    std::size_t spineCount, sectionCount;  // points of the two lists
    bool closedSection;                    // last cross-section point repeats the first
    std::size_t ringSize;                  // vertices per ring
    std::vector<int32_t> ringStart;        // first vertex of each spine point's ring
};

void placeRings(const ExtrusionShape& shape, Layout& layout, GeneratedMesh& mesh)
{
    std::vector<Vec3> spine(layout.spineCount);
    for (std::size_t i = 0; i < spine.size(); ++i)
        spine[i] = {shape.spine[3 * i], shape.spine[3 * i + 1], shape.spine[3 * i + 2]};
    const std::vector<Frame> frames = spineFrames(spine);
    static const float kUnitScale[2] = {1, 1};
    static const float kNoRotation[4] = {0, 0, 1, 0};
    for (std::size_t r = 0; r < layout.spineCount; ++r) {
        const float* s = perPoint(shape.scale, 2, r, kUnitScale);
        const float* o = perPoint(shape.orientation, 4, r, kNoRotation);
        Vec3 axis{o[0], o[1], o[2]};
        const bool turns = normalize(axis);
        const Frame& f = frames[r];
        const std::size_t before = mesh.points.size();
        for (std::size_t j = 0; j < layout.ringSize; ++j) {
            Vec3 p{double(s[0]) * shape.crossSection[2 * j], 0.0, double(s[1]) * shape.crossSection[2 * j + 1]};
            if (turns) p = rotate(axis, o[3], p);
            const Vec3 w = spine[r] + p.x * f.x + p.y * f.y + p.z * f.z;
            mesh.points.insert(mesh.points.end(), {clampToFloat(w.x, mesh.clampedValues),
                                                   clampToFloat(w.y, mesh.clampedValues),
                                                   clampToFloat(w.z, mesh.clampedValues)});
        }
        // The last ring of a closed spine that falls exactly on the first one is the first one.
        const bool closesSpine = r + 1 == layout.spineCount && r > 1 && spine[r] == spine[0] &&
                                 std::equal(mesh.points.begin() + static_cast<std::ptrdiff_t>(before), mesh.points.end(),
                                            mesh.points.begin());
        if (closesSpine) {
            mesh.points.resize(before);
            layout.ringStart.push_back(0);
        } else {
            layout.ringStart.push_back(static_cast<int32_t>(before / 3));
        }
    }
}

void addTextureCoordinates(const ExtrusionShape& shape, const Layout& layout, GeneratedMesh& mesh)
{
    const float* cs = shape.crossSection.data();
    const float* sp = shape.spine.data();
    const std::vector<float> u = lengthFractions(layout.sectionCount, [&](std::size_t a, std::size_t b) {
        return std::hypot(double(cs[2 * b]) - cs[2 * a], double(cs[2 * b + 1]) - cs[2 * a + 1]);
    });
    const std::vector<float> v = lengthFractions(layout.spineCount, [&](std::size_t a, std::size_t b) {
        return length(Vec3{sp[3 * b], sp[3 * b + 1], sp[3 * b + 2]} - Vec3{sp[3 * a], sp[3 * a + 1], sp[3 * a + 2]});
    });
    for (float t : v)
        for (float s : u) mesh.texCoords.insert(mesh.texCoords.end(), {s, t});

    // The caps show the cross-section in its own x and z, its larger extent scaled to 0..1.
    float minX = cs[0], maxX = cs[0], minZ = cs[1], maxZ = cs[1];
    for (std::size_t j = 0; j < layout.sectionCount; ++j) {
        minX = std::min(minX, cs[2 * j]), maxX = std::max(maxX, cs[2 * j]);
        minZ = std::min(minZ, cs[2 * j + 1]), maxZ = std::max(maxZ, cs[2 * j + 1]);
    }
    const float extent = std::max(maxX - minX, maxZ - minZ);
    if (std::isfinite(extent)) {
        const float size = extent > 0 ? extent : 1.0f;
        for (std::size_t j = 0; j < layout.ringSize; ++j)
            mesh.texCoords.insert(mesh.texCoords.end(), {(cs[2 * j] - minX) / size, (cs[2 * j + 1] - minZ) / size});
        return;
    }
    // An extent beyond the float range is measured in double.
    const double size = std::max(double(maxX) - minX, double(maxZ) - minZ);
    for (std::size_t j = 0; j < layout.ringSize; ++j)
        mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>((double(cs[2 * j]) - minX) / size),
                                                     static_cast<float>((double(cs[2 * j + 1]) - minZ) / size)});
}

// One face: vertex and texture numbers in the order given, or reversed for ccw FALSE.
void appendFace(GeneratedMesh& mesh, const int32_t* vertices, const int32_t* uvs, std::size_t count, bool ccw)
{
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = ccw ? k : count - 1 - k;
        mesh.coordIndex.push_back(vertices[at]);
        mesh.texCoordIndex.push_back(uvs[at]);
    }
    mesh.coordIndex.push_back(-1);
    mesh.texCoordIndex.push_back(-1);
}

void addSides(const ExtrusionShape& shape, const Layout& layout, GeneratedMesh& mesh)
{
    const std::size_t m = layout.sectionCount;
    auto vertex = [&](std::size_t r, std::size_t j) {
        return layout.ringStart[r] + static_cast<int32_t>(j % layout.ringSize);
    };
    for (std::size_t r = 0; r + 1 < layout.spineCount; ++r) {
        for (std::size_t j = 0; j + 1 < m; ++j) {
            const int32_t vertices[4] = {vertex(r, j), vertex(r, j + 1), vertex(r + 1, j + 1), vertex(r + 1, j)};
            const int32_t uvs[4] = {int32_t(r * m + j), int32_t(r * m + j + 1), int32_t((r + 1) * m + j + 1),
                                    int32_t((r + 1) * m + j)};
            appendFace(mesh, vertices, uvs, 4, shape.ccw);
        }
    }
}

// The caps walk the ring so that they face away from the sides: the begin cap against the
// cross-section's order, the end cap along it.
void addCaps(const ExtrusionShape& shape, const Layout& layout, GeneratedMesh& mesh)
{
    const std::size_t c = layout.ringSize;
    if (c < 3) return;
    const int32_t firstCapUv = static_cast<int32_t>(layout.spineCount * layout.sectionCount);
    std::vector<int32_t> vertices(c), uvs(c);
    if (shape.beginCap) {
        for (std::size_t j = 0; j < c; ++j) {
            vertices[j] = layout.ringStart.front() + static_cast<int32_t>(c - 1 - j);
            uvs[j] = firstCapUv + static_cast<int32_t>(c - 1 - j);
        }
        appendFace(mesh, vertices.data(), uvs.data(), c, shape.ccw);
    }
    if (shape.endCap) {
        for (std::size_t j = 0; j < c; ++j) {
            vertices[j] = layout.ringStart.back() + static_cast<int32_t>(j);
            uvs[j] = firstCapUv + static_cast<int32_t>(j);
        }
        appendFace(mesh, vertices.data(), uvs.data(), c, shape.ccw);
    }
}

}  // namespace

bool extrusionIsBuildable(const ExtrusionShape& shape)
{
    const std::size_t sections = shape.crossSection.size() / 2;
    const std::size_t spines = shape.spine.size() / 3;
    if (sections < 2 || spines < 2) return false;
    return sections <= kMaxExtrusionVertices / spines;
}

GeneratedMesh buildExtrusion(const ExtrusionShape& shape)
{
    Layout layout;
    layout.sectionCount = shape.crossSection.size() / 2;
    layout.spineCount = shape.spine.size() / 3;
    const float* cs = shape.crossSection.data();
    const std::size_t last = 2 * (layout.sectionCount - 1);
    layout.closedSection = layout.sectionCount > 2 && cs[0] == cs[last] && cs[1] == cs[last + 1];
    layout.ringSize = layout.closedSection ? layout.sectionCount - 1 : layout.sectionCount;

    GeneratedMesh mesh;
    mesh.points.reserve(3 * layout.ringSize * layout.spineCount);
    placeRings(shape, layout, mesh);
    addTextureCoordinates(shape, layout, mesh);
    addSides(shape, layout, mesh);
    addCaps(shape, layout, mesh);
    return mesh;
}

}  // namespace orrery
