#include "orrery/geometry/OutlineFlattener.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orrery {

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

OutlineFlattener::OutlineFlattener(double maxDeviation) : maxDeviation_(maxDeviation > 0.0 ? maxDeviation : 1e-9) {}

void OutlineFlattener::moveTo(OutlinePoint to)
{
    closeContour();
    add(to);
}

void OutlineFlattener::lineTo(OutlinePoint to) { add(to); }

// A curve cut into n equal parameter steps strays from its pieces by at most
// (largest second difference of the control points) * factor / n², where the factor is 1/4
// for a quadratic and 3/4 for a cubic curve.
int OutlineFlattener::piecesFor(double secondDifference, double factor) const
{
    const double pieces = std::ceil(std::sqrt(secondDifference * factor / maxDeviation_));
    if (!(pieces >= 1.0)) return 1;
    return static_cast<int>(std::min(pieces, static_cast<double>(kMaxPiecesPerCurve)));
}

void OutlineFlattener::conicTo(OutlinePoint control, OutlinePoint to)
{
    const OutlinePoint from = current_;
    const double dd = length(from.x - 2 * control.x + to.x, from.y - 2 * control.y + to.y);
    const int n = piecesFor(dd, 0.25);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
        add({a * from.x + b * control.x + c * to.x, a * from.y + b * control.y + c * to.y});
    }
    add(to);
}

void OutlineFlattener::cubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint to)
{
    const OutlinePoint from = current_;
    const double dd = std::max(length(from.x - 2 * control1.x + control2.x, from.y - 2 * control1.y + control2.y),
                               length(control1.x - 2 * control2.x + to.x, control1.y - 2 * control2.y + to.y));
    const int n = piecesFor(dd, 0.75);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        add({a * from.x + b * control1.x + c * control2.x + d * to.x,
             a * from.y + b * control1.y + c * control2.y + d * to.y});
    }
    add(to);
}

void OutlineFlattener::add(OutlinePoint point)
{
    current_ = point;
    if (contour_.empty() || !(contour_.back() == point)) contour_.push_back(point);
}

namespace {

// Whether `middle` lies on the straight way from `before` to `after` (the contour goes
// straight on through it): such points only add slivers of no area to the triangles.
bool isStraightThrough(const OutlinePoint& before, const OutlinePoint& middle, const OutlinePoint& after)
{
    const double ax = middle.x - before.x, ay = middle.y - before.y;
    const double bx = after.x - middle.x, by = after.y - middle.y;
    return ax * by - ay * bx == 0.0 && ax * bx + ay * by > 0.0;
}

// Drops the points a contour runs straight through, its closing point included.
void dropStraightPoints(OutlineContour& contour)
{
    OutlineContour kept;
    kept.reserve(contour.size());
    for (const OutlinePoint& point : contour) {
        while (kept.size() >= 2 && isStraightThrough(kept[kept.size() - 2], kept.back(), point)) kept.pop_back();
        kept.push_back(point);
    }
    // Across the seam: the last point, then the first.
    while (kept.size() >= 3 && isStraightThrough(kept[kept.size() - 2], kept.back(), kept.front())) kept.pop_back();
    while (kept.size() >= 3 && isStraightThrough(kept.back(), kept.front(), kept[1])) kept.erase(kept.begin());
    contour = std::move(kept);
}

}  // namespace

void OutlineFlattener::closeContour()
{
    while (contour_.size() > 1 && contour_.back() == contour_.front()) contour_.pop_back();
    dropStraightPoints(contour_);
    if (contour_.size() >= 3) contours_.push_back(std::move(contour_));
    contour_.clear();
}

std::vector<OutlineContour> OutlineFlattener::finish()
{
    closeContour();
    return std::move(contours_);
}

}  // namespace orrery
