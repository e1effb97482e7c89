// Outline flattening and the nonzero fill: curves within the deviation bound, no repeated
// points, holes left open, overlaps filled once, every triangle counter-clockwise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orrery/geometry/OutlineFlattener.h"
#include "orrery/geometry/PolygonTessellator.h"

namespace {

using orrery::FlatTriangles;
using orrery::OutlineContour;
using orrery::OutlineFlattener;
using orrery::OutlinePoint;

// Point on the quadratic curve from a to c with control point b, at t from 0 to 1. It is worked
// out apart from the flattener, so it can serve as the reference.
OutlinePoint quadraticAt(OutlinePoint a, OutlinePoint b, OutlinePoint c, double t)
{
    const double u = 1 - t;
    return {u * u * a.x + 2 * t * u * b.x + t * t * c.x, u * u * a.y + 2 * t * u * b.y + t * t * c.y};
}

double distanceToSegment(OutlinePoint p, OutlinePoint a, OutlinePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Projects p onto the line through a and b. Clamping t to 0..1 below keeps the nearest point
    // on the segment, and a segment of no length uses t = 0, which gives the distance to a.
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The modulus joins the last point to the first, so the closing edge counts as part of the
// outline. An empty contour gives infinity.
double distanceToPolyline(OutlinePoint p, const OutlineContour& contour)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < contour.size(); ++i)
        best = std::fmin(best, distanceToSegment(p, contour[i], contour[(i + 1) % contour.size()]));
    return best;
}

// Signed area: clockwise triangles subtract and overlapping ones count twice, so either mistake
// moves the total away from the expected value.
double area(const FlatTriangles& fill)
{
    double total = 0;
    for (const auto& t : fill.triangles) {
        const OutlinePoint &a = fill.vertices[t[0]], &b = fill.vertices[t[1]], &c = fill.vertices[t[2]];
        total += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return total;
}

// Points on an edge count as covered. The test needs counter-clockwise triangles, where the inside
// is to the left of every edge.
bool covers(const FlatTriangles& fill, OutlinePoint p)
{
    for (const auto& t : fill.triangles) {
        const OutlinePoint &a = fill.vertices[t[0]], &b = fill.vertices[t[1]], &c = fill.vertices[t[2]];
        const auto side = [&](OutlinePoint u, OutlinePoint v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        if (side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0) return true;
    }
    return false;
}

OutlineContour square(double x0, double y0, double side, bool counterClockwise)
{
    OutlineContour c{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    // Swapping the second and fourth corners reverses the winding and keeps the starting corner.
    if (!counterClockwise) std::swap(c[1], c[3]);
    return c;
}

TEST(OutlineFlattener, CurvesStayWithinTheDeviationAtEveryScale)
{
    for (double scale : {0.01, 1.0, 10.0}) {
        const double tolerance = 0.001;
        const OutlinePoint a{0, 0}, b{scale, 2 * scale}, c{2 * scale, 0};
        OutlineFlattener flattener(tolerance);
        flattener.moveTo(a);
        flattener.conicTo(b, c);
        const std::vector<OutlineContour> contours = flattener.finish();
        ASSERT_EQ(contours.size(), 1u);
        // The closing chord c-a is part of the polygon, so only the curve's own points are
        // measured against the pieces between them.
        OutlineContour open = contours[0];
        for (int i = 0; i <= 1000; ++i) {
            const OutlinePoint p = quadraticAt(a, b, c, i / 1000.0);
            double best = INFINITY;
            // Stops one short of the end to leave out the closing chord, which could otherwise
            // hide a gap between curve and pieces.
            for (std::size_t k = 0; k + 1 < open.size(); ++k) best = std::fmin(best, distanceToSegment(p, open[k], open[k + 1]));
            EXPECT_LE(best, tolerance * 1.0001) << "scale " << scale << " t " << i / 1000.0;
        }
        // Pieces grow in number with the curve's size, not with a fixed count.
        if (scale == 0.01) {
            // Cut at equal steps of t, n pieces of this curve stray by at most scale / n^2. At
            // scale 0.01 and tolerance 0.001 that takes 4 pieces, hence 5 points.
            EXPECT_LE(contours[0].size(), 5u);
        }
        if (scale == 10.0) {
            // The same estimate gives 100 pieces at scale 10; the bound of 50 leaves room for
            // other ways of cutting.
            EXPECT_GE(contours[0].size(), 50u);
        }
    }
}

TEST(OutlineFlattener, CubicCurvesStayWithinTheDeviation)
{
    const double tolerance = 0.01;
    const OutlinePoint a{0, 0}, b{0, 100}, c{100, 100}, d{100, 0};
    OutlineFlattener flattener(tolerance);
    flattener.moveTo(a);
    flattener.cubicTo(b, c, d);
    const std::vector<OutlineContour> contours = flattener.finish();
    ASSERT_EQ(contours.size(), 1u);
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0, u = 1 - t;
        // The term for a is left out because a is the origin; moving a would require adding it.
        const OutlinePoint p{3 * t * u * u * b.x + 3 * t * t * u * c.x + t * t * t * d.x,
                             3 * t * u * u * b.y + 3 * t * t * u * c.y + t * t * t * d.y};
        // The closing edge counts here too, but it lies on y = 0 while the curve is at y = 300 t
        // u, so it can only help right beside the two ends.
        EXPECT_LE(distanceToPolyline(p, contours[0]), tolerance * 1.0001);
    }
}

TEST(OutlineFlattener, NoPointRepeatsAlongAContourAndDegenerateContoursGo)
{
    OutlineFlattener flattener(0.01);
    flattener.moveTo({0, 0});
    flattener.lineTo({0, 0});
    flattener.lineTo({1, 0});
    flattener.conicTo({1, 0}, {1, 0});  // a curve that goes nowhere
    flattener.lineTo({1, 1});
    flattener.lineTo({0, 0});  // closes on the first point
    flattener.moveTo({5, 5});  // a contour of one point
    flattener.lineTo({5, 5});
    flattener.moveTo({7, 7});  // a contour of two points
    flattener.lineTo({8, 8});
    const std::vector<OutlineContour> contours = flattener.finish();
    ASSERT_EQ(contours.size(), 1u);
    // Exact comparison: straight corners must come through unchanged. The final return to {0, 0}
    // is dropped because a contour closes by itself, and the contours of one and two points
    // enclose nothing.
    EXPECT_EQ(contours[0], (OutlineContour{{0, 0}, {1, 0}, {1, 1}}));
}

// One fill and what it should cover. The inside point is checked only when area is above 0, so the
// empty case can hold any value there; outside is checked in every case.
struct FillCase {
    const char* name;
    std::vector<OutlineContour> contours;
    double area;
    OutlinePoint inside;   // covered
    OutlinePoint outside;  // not covered
};

TEST(PolygonTessellator, FillsByTheNonzeroRule)
{
    // The areas follow from the winding numbers: the hole sums to 1 - 1 = 0, so 16 - 4 = 12
    // remains; the overlap counts 2 but fills once, so 4 + 4 - 1 = 7. A clockwise square winds -1,
    // which is still not zero.
    const std::vector<FillCase> cases = {
        {"clockwise square", {square(0, 0, 2, false)}, 4, {1, 1}, {3, 3}},
        {"square with a hole wound the other way", {square(0, 0, 4, true), square(1, 1, 2, false)}, 12, {0.5, 0.5}, {2, 2}},
        // The same winding twice counts 2 inside the inner square: still filled.
        {"square inside a square wound alike", {square(0, 0, 4, true), square(1, 1, 2, true)}, 16, {2, 2}, {5, 5}},
        {"overlapping squares fill once", {square(0, 0, 2, true), square(1, 1, 2, true)}, 7, {1.5, 1.5}, {0.5, 2.5}},
        {"nothing", {}, 0, {9, 9}, {0, 0}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FlatTriangles fill = orrery::tessellateNonzero(c.contours);
        EXPECT_NEAR(area(fill), c.area, 1e-9);
        for (const auto& t : fill.triangles) {
            const OutlinePoint &a = fill.vertices[t[0]], &b = fill.vertices[t[1]], &d = fill.vertices[t[2]];
            // Twice the triangle's signed area: negative would mean clockwise. Zero passes, so
            // triangles without area are tolerated.
            EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0);
            for (uint32_t corner : t) { EXPECT_LT(corner, fill.vertices.size()); }
        }
        if (c.area > 0) {
            EXPECT_TRUE(covers(fill, c.inside));
        }
        EXPECT_FALSE(covers(fill, c.outside));
    }
}

}  // namespace
