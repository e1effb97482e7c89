#include "writer/MeshTextBound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "writer/FixedDecimal.h"

namespace vr2tarn {

namespace {

// Decimal digits of `value` (at least 1).
std::uint64_t digits(std::uint64_t value)
{
    std::uint64_t count = 1;
    for (; value >= 10; value /= 10) ++count;
    return count;
}

// The longest "%f" text of a float value: a sign, the digits of its integer part after
// rounding to six decimals (one more than the integer part's is enough), '.', six decimals.
std::uint64_t floatText(float value)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!std::isfinite(magnitude) || magnitude >= 1e18) return kFloatTextMax;
    return (std::signbit(value) ? 1 : 0) + digits(static_cast<std::uint64_t>(magnitude) + 1) + 7;
}

// The text of `count` floats from `values`, each its longest (coarse) or its own bound.
std::uint64_t floatsText(const float* values, std::size_t count, bool measured)
{
    if (!measured) return count * kFloatTextMax;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += floatText(values[i]);
    return total;
}

// The longest text of any entry of an index list (a sign and its digits).
std::uint64_t widestIndex(std::span<const int32_t> list, bool measured)
{
    if (!measured) return 11;
    std::uint64_t widest = 1;
    for (int32_t value : list) widest = std::max(widest, (value < 0 ? 1 : 0) + digits(static_cast<std::uint64_t>(std::llabs(value))));
    return widest;
}

// A block's header line and its closing line, with room to spare.
constexpr std::uint64_t kBlockFrame = 128;

}  // namespace

std::uint64_t faceSetTextBound(const FaceSetData& data, bool measured)
{
    const std::uint64_t points = data.points.size() / 3;
    const std::uint64_t pointDigits = digits(points);
    std::uint64_t total = 0;

    // Value lines: "\n\t\t", the floats with a blank before each but the first, a tail.
    if (data.hasCoord) total += kBlockFrame + 3 * points + 2 * points + floatsText(data.points.data(), 3 * points, measured);
    const std::uint64_t colours = data.colors.size() / 3;
    if (data.hasColor) total += kBlockFrame + 7 * colours + floatsText(data.colors.data(), 3 * colours, measured);
    const std::uint64_t uvs = data.texCoords.size() / 2;
    if (data.hasTexCoord) total += kBlockFrame + 4 * uvs + floatsText(data.texCoords.data(), 2 * uvs, measured);

    // Every corner makes at most one edge: "\t\t", two vertex numbers, "\t0\n".
    const std::uint64_t corners = data.coordIndex.size();
    total += kBlockFrame + corners * (2 + 2 * pointDigits + 4);

    // Face lines: up to three lists ("f", "mf", "fc") of a label, a corner count and one
    // number per corner, and a line end. Edge numbers are signed; texture and colour numbers
    // come from their lists or are vertex or face numbers.
    std::uint64_t faces = 1;
    std::uint64_t longestFace = corners;
    if (measured) {
        longestFace = 0;
        std::uint64_t run = 0;
        for (int32_t v : data.coordIndex) {
            if (v != -1) {
                longestFace = std::max(longestFace, ++run);
                continue;
            }
            ++faces;
            run = 0;
        }
    } else {
        faces = 1 + static_cast<std::uint64_t>(std::count(data.coordIndex.begin(), data.coordIndex.end(), -1));
    }
    const std::uint64_t label = 4 + digits(longestFace);
    std::uint64_t perFace = label + 1;
    std::uint64_t perCorner = 2 + digits(corners);
    if (data.hasTexCoord) {
        perFace += label;
        perCorner += 1 + std::max(pointDigits, widestIndex(data.texCoordIndex, measured));
    }
    if (data.hasColor) {
        perFace += label;
        perCorner += 1 + std::max({pointDigits, digits(faces), widestIndex(data.colorIndex, measured)});
    }
    total += kBlockFrame + faces * perFace + corners * perCorner;
    return total;
}

std::uint64_t curveTextBound(std::span<const int32_t> vertices, const float* points, bool measured)
{
    const std::uint64_t n = vertices.size();
    std::uint64_t total = kBlockFrame + 3 * digits(n) + n * (1 + digits(n));
    // Point lines: "\t\t", three floats with blanks between, "\n".
    total += 5 * n;
    if (!measured) return total + 3 * n * kFloatTextMax;
    for (int32_t v : vertices) total += floatsText(points + 3 * static_cast<std::size_t>(v), 3, true);
    return total;
}

}  // namespace vr2tarn
