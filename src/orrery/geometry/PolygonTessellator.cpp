// Uses the GLU tessellator: a long-proven implementation of the sweep-line tessellation that
// handles holes, self-crossings and overlaps under every winding rule. Vertex numbers travel
// through its callbacks as the opaque vertex data.
#include "orrery/geometry/PolygonTessellator.h"

#include <GL/glu.h>

#include <cstdint>
#include <utility>

#include "orrery/geometry/LibraryCalls.h"

namespace orrery {

namespace {

// The state of one tessellation, handed to the callbacks as their last argument. A vertex's number
// is its position in `vertices`: the input points come first, in contour order, and the points
// made by onCombine follow.
struct TessellationRun {
    std::vector<OutlinePoint> vertices;
    std::vector<uint32_t> corners;  // three per triangle, in the order the tessellator gives them
    bool failed = false;
};

// The pointer only carries a number and must never be dereferenced. Vertex 0 travels as a null
// pointer, so null is a valid vertex here.
void* dataOf(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)); }
uint32_t indexOf(void* data) { return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(data)); }

void GLAPIENTRY onBegin(GLenum, void*) {}
// Having an edge-flag callback makes the tessellator give separate triangles only (no fans
// or strips).
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY onVertex(void* vertex, void* run) { static_cast<TessellationRun*>(run)->corners.push_back(indexOf(vertex)); }
void GLAPIENTRY onEnd(void*) {}
// Called when the tessellator needs a vertex of its own, as where two edges cross. The number is
// taken before the point is appended: after 8 input points the first new one gets number 8.
void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* run = static_cast<TessellationRun*>(data);
    *out = dataOf(run->vertices.size());
    run->vertices.push_back({coords[0], coords[1]});
}
// Only notes the error; tessellateNonzero drops the whole result once the tessellator has been
// deleted.
void GLAPIENTRY onError(GLenum, void* run) { static_cast<TessellationRun*>(run)->failed = true; }

using Callback = void(GLAPIENTRY*)();

// The tessellator's functions, from the library opened the first time an outline is filled.
struct GluCalls {
    decltype(&gluNewTess) newTess = nullptr;
    decltype(&gluDeleteTess) deleteTess = nullptr;
    decltype(&gluTessProperty) tessProperty = nullptr;
    decltype(&gluTessNormal) tessNormal = nullptr;
    decltype(&gluTessCallback) tessCallback = nullptr;
    decltype(&gluTessBeginPolygon) tessBeginPolygon = nullptr;
    decltype(&gluTessBeginContour) tessBeginContour = nullptr;
    decltype(&gluTessVertex) tessVertex = nullptr;
    decltype(&gluTessEndContour) tessEndContour = nullptr;
    decltype(&gluTessEndPolygon) tessEndPolygon = nullptr;
    // True only when every function above was found; none of them may be called otherwise.
    bool complete = false;
};

const GluCalls& glu()
{
    // Filled on the first call and kept for the process, so a failed lookup is not tried again.
    static const GluCalls calls = [] {
        GluCalls g;
        const LibraryCalls library("libGLU.so.1");
        // The chain stops at the first missing function, leaving the later pointers null.
        g.complete = library.find(g.newTess, "gluNewTess") && library.find(g.deleteTess, "gluDeleteTess") &&
                     library.find(g.tessProperty, "gluTessProperty") && library.find(g.tessNormal, "gluTessNormal") &&
                     library.find(g.tessCallback, "gluTessCallback") &&
                     library.find(g.tessBeginPolygon, "gluTessBeginPolygon") &&
                     library.find(g.tessBeginContour, "gluTessBeginContour") &&
                     library.find(g.tessVertex, "gluTessVertex") && library.find(g.tessEndContour, "gluTessEndContour") &&
                     library.find(g.tessEndPolygon, "gluTessEndPolygon");
        return g;
    }();
    return calls;
}

}  // namespace

FlatTriangles tessellateNonzero(const std::vector<OutlineContour>& contours)
{
    TessellationRun run;
    // GLU keeps pointers to the coordinates until the polygon ends, so this list is filled
    // completely before the first gluTessVertex call and not touched afterwards. `run.vertices`
    // could not serve, as onCombine may make it reallocate.
    std::vector<std::array<GLdouble, 3>> coords;
    for (const OutlineContour& contour : contours) {
        for (const OutlinePoint& point : contour) {
            run.vertices.push_back(point);
            coords.push_back({point.x, point.y, 0.0});
        }
    }
    const GluCalls& g = glu();
    if (coords.empty() || !g.complete) return {};

    GLUtesselator* tess = g.newTess();
    if (tess == nullptr) return {};
    g.tessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // All points have z = 0, so the normal is given as +z instead of being worked out from the
    // points.
    g.tessNormal(tess, 0.0, 0.0, 1.0);
    g.tessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&onBegin));
    g.tessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&onEdgeFlag));
    g.tessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&onVertex));
    g.tessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&onEnd));
    g.tessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&onCombine));
    g.tessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&onError));

    g.tessBeginPolygon(tess, &run);
    // Runs on across contours, matching the order in which `coords` and `run.vertices` were
    // filled.
    std::size_t next = 0;
    for (const OutlineContour& contour : contours) {
        g.tessBeginContour(tess);
        for (std::size_t i = 0; i < contour.size(); ++i, ++next) g.tessVertex(tess, coords[next].data(), dataOf(next));
        g.tessEndContour(tess);
    }
    // Callbacks can still run in this call, so `run` and `coords` must live until it returns.
    g.tessEndPolygon(tess);
    g.deleteTess(tess);
    if (run.failed) return {};

    // Keep the vertices the triangles use, numbered in order of first use; turn every
    // triangle counter-clockwise and leave out those that repeat a vertex.
    FlatTriangles result;
    // UINT32_MAX marks a vertex that no kept triangle has used yet.
    std::vector<uint32_t> renumber(run.vertices.size(), UINT32_MAX);
    const auto keep = [&](uint32_t index) {
        if (renumber[index] == UINT32_MAX) {
            renumber[index] = static_cast<uint32_t>(result.vertices.size());
            result.vertices.push_back(run.vertices[index]);
        }
        return renumber[index];
    };
    for (std::size_t c = 0; c + 2 < run.corners.size(); c += 3) {
        const uint32_t a = run.corners[c], b = run.corners[c + 1], d = run.corners[c + 2];
        if (a >= run.vertices.size() || b >= run.vertices.size() || d >= run.vertices.size()) continue;
        if (a == b || b == d || a == d) continue;
        const OutlinePoint& p = run.vertices[a];
        const OutlinePoint& q = run.vertices[b];
        const OutlinePoint& r = run.vertices[d];
        // Negative when clockwise: (0,0), (0,1), (1,0) gives 0 * 0 - 1 * 1 = -1, so the last two
        // corners are swapped below. A triangle of zero area stays as it is.
        const double twiceArea = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        // Braces evaluate from left to right, which fixes the order in which new vertices are
        // numbered.
        std::array<uint32_t, 3> triangle{keep(a), keep(b), keep(d)};
        if (twiceArea < 0) std::swap(triangle[1], triangle[2]);
        result.triangles.push_back(triangle);
    }
    return result;
}

}  // namespace orrery
