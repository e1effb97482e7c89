// Glyph outlines as closed polygons: straight segments are kept, quadratic and cubic curves
// are cut into enough straight pieces that no piece strays further from the curve than a
// fixed distance, so letters stay round at every size.
#pragma once
#include <vector>

namespace orrery {

struct OutlinePoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const OutlinePoint&) const = default;
};

// One closed polygon; the last point connects back to the first (which is not repeated).
using OutlineContour = std::vector<OutlinePoint>;

class OutlineFlattener {
public:
    // `maxDeviation`: the largest distance between a curve and its straight pieces, in the
    // outline's own units.
    explicit OutlineFlattener(double maxDeviation);

    void moveTo(OutlinePoint to);
    void lineTo(OutlinePoint to);
    void conicTo(OutlinePoint control, OutlinePoint to);
    void cubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint to);

    // The contours drawn so far. A contour never holds the same point twice in a row (nor
    // its first point again at its end), nor a point it runs straight through; contours of
    // fewer than 3 points are left out.
    std::vector<OutlineContour> finish();

    // The most pieces one curve is cut into.
    static constexpr int kMaxPiecesPerCurve = 256;

private:
    void add(OutlinePoint point);
    void closeContour();
    int piecesFor(double secondDifference, double factor) const;

    double maxDeviation_;
    OutlinePoint current_;
    OutlineContour contour_;
    std::vector<OutlineContour> contours_;
};

}  // namespace orrery
