/*
 * Turns the strings of a Text node into flat triangles. textPolygons reads the node's style, asks
 * the catalog for a font and hands both to layOutText, which works in two passes. The first
 * decodes the UTF-8 strings into lines of glyphs with pen positions in em and settles each line's
 * length; the second, once the number and lengths of the lines are known, applies the
 * justification and writes the vertices. Between the passes the lines hold only the addresses of
 * the font's glyph shapes, so these must stay valid until the layout is done.
 */
#include "orrery/geometry/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/geometry/FontCatalog.h"
#include "orrery/geometry/FontFace.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"
#include "orrery/nodes/VrmlNodeText.h"

namespace orrery {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of a UTF-8 text; a byte that starts no valid sequence (overlong forms
// and surrogates included) is one replacement character.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // Steps past the lead byte before any check, so a rejected sequence uses up exactly one byte
    // and the caller's loop always moves on. The caller must make sure that p < end.
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int extra;
    char32_t value;
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        // `least` is the smallest value that needs this many bytes. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    if (end - p < extra) return kReplacement;
    // Checked before p moves, so that a byte which is no continuation is read again as a lead byte
    // of its own.
    for (int i = 0; i < extra; ++i)
        if ((p[i] & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    for (int i = 0; i < extra; ++i) value = (value << 6) | (p[i] & 0x3F);
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    p += extra;
    return value;
}

// Matches the exact upper-case words only. The fallback is a parameter because the major and the
// minor justification have different defaults.
TextJustify justifyOf(const char* word, TextJustify otherwise)
{
    if (word == nullptr) return otherwise;
    if (std::strcmp(word, "BEGIN") == 0) return TextJustify::Begin;
    if (std::strcmp(word, "FIRST") == 0) return TextJustify::First;
    if (std::strcmp(word, "MIDDLE") == 0) return TextJustify::Middle;
    if (std::strcmp(word, "END") == 0) return TextJustify::End;
    return otherwise;
}

// The shape is borrowed from the font, not owned.
struct PlacedGlyph {
    const GlyphShape* shape;
    double pen;  // em along the line, before the glyph
};

// The pens stay in unscaled em, so `scale` must be applied to them again when the glyphs are
// placed; `extent` already includes it.
struct Line {
    std::vector<PlacedGlyph> glyphs;
    double extent = 0.0;  // along the line, after size and scaling
    double scale = 1.0;   // how much length or maxExtent stretches the line
};

}  // namespace

TextStyle TextStyle::of(VrmlNode* node)
{
    TextStyle style;
    VrmlNodeFontStyle* fontStyle = node != nullptr ? node->asFontStyle() : nullptr;
    if (fontStyle == nullptr) return style;
    const VrmlMFString& family = fontStyle->getFamily();
    // Drops the built-in SERIF, so that it does not come ahead of the node's own families; it
    // returns below if the node names none.
    style.family.clear();
    for (std::size_t i = 0; i < family.size(); ++i) style.family.emplace_back(family[i] != nullptr ? family[i] : "");
    if (style.family.empty()) style.family.emplace_back("SERIF");
    if (const char* word = fontStyle->getStyle().get()) style.style = word;
    // A size that is not a positive number, or a spacing that is no number, keeps VRML97's
    // default of 1.
    if (fontStyle->getSize() > 0.0f && std::isfinite(fontStyle->getSize())) style.size = fontStyle->getSize();
    // Zero and negative spacing pass: lines may coincide or run the other way.
    if (std::isfinite(fontStyle->getSpacing())) style.spacing = fontStyle->getSpacing();
    const VrmlMFString& justify = fontStyle->getJustify();
    // A single entry sets the major justification only; the minor keeps FIRST.
    if (justify.size() > 0) style.major = justifyOf(justify[0], TextJustify::Begin);
    if (justify.size() > 1) style.minor = justifyOf(justify[1], TextJustify::First);
    style.horizontal = fontStyle->getHorizontal();
    style.leftToRight = fontStyle->getLeftToRight();
    style.topToBottom = fontStyle->getTopToBottom();
    return style;
}

TextPolygons layOutText(std::span<const std::string> strings, const TextStyle& style, std::span<const float> lengths,
                        float maxExtent, FontFace& font, std::size_t maxLetters)
{
    TextPolygons result;
    // Checked again because a TextStyle can be filled in without going through TextStyle::of.
    const double size = style.size > 0.0 && std::isfinite(style.size) ? style.size : 1.0;
    const double cell = font.ascender() - font.descender();  // a letter's height in a column

    // Read the strings into lines of letters, within the letter budget.
    std::vector<Line> lines;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < strings.size() && !result.letterBudgetReached; ++i) {
        // Each string costs one count even when empty, which bounds the number of lines too. With
        // maxLetters 5, "ab" and "cd" use 1 + 2 + 1 + 1 and stop before the d, with three letters
        // set.
        if (++counted > maxLetters) {
            result.letterBudgetReached = true;
            break;
        }
        Line line;
        double pen = 0.0;
        const auto* p = reinterpret_cast<const unsigned char*>(strings[i].data());
        const auto* end = p + strings[i].size();
        while (p < end) {
            // Leaves only the inner loop: the line cut short is still measured and kept, and the
            // flag then ends the outer loop.
            if (++counted > maxLetters) {
                result.letterBudgetReached = true;
                break;
            }
            const GlyphShape& glyph = font.glyph(nextCodePoint(p, end));
            line.glyphs.push_back({&glyph, pen});
            // In a column every letter takes the same height, whatever its advance.
            pen += style.horizontal ? glyph.advance : cell;
            ++result.letters;
        }
        line.extent = pen * size;
        if (i < lengths.size() && lengths[i] > 0.0f && std::isfinite(lengths[i]) && line.extent > 0.0)
            line.scale = lengths[i] / line.extent;
        // Applied after `length`, so maxExtent wins. An extent of 8 with length 10 gets scale
        // 1.25; a maxExtent of 5 then makes it 5 / 8 = 0.625. An empty line has extent 0, fails
        // both tests and is never divided by.
        if (maxExtent > 0.0f && line.extent * line.scale > maxExtent) line.scale = maxExtent / line.extent;
        line.extent *= line.scale;
        lines.push_back(std::move(line));
    }
    // From here on there is at least one line, so lines.size() - 1 cannot wrap round.
    if (lines.empty()) return result;

    // Where each line's first letter starts along the major direction: for horizontal text
    // the line's left end, for vertical text its top (topToBottom) or bottom end.
    const auto majorStart = [&](const Line& line) {
        const double e = line.extent;
        if (style.horizontal) {
            // The result is the left end in both directions. For an extent of 4 running right to
            // left, BEGIN gives -4, so the line ends at 0, and END gives 0, so it reaches from 0
            // to 4.
            switch (style.major) {
            case TextJustify::Middle: return -e / 2;
            case TextJustify::End: return style.leftToRight ? -e : 0.0;
            default: return style.leftToRight ? 0.0 : -e;
            }
        }
        // For an extent of 4 running down, END starts at 4 and finishes at 0; BEGIN and FIRST
        // start at 0 in either direction.
        switch (style.major) {
        case TextJustify::Middle: return style.topToBottom ? e / 2 : -e / 2;
        case TextJustify::End: return style.topToBottom ? e : -e;
        default: return 0.0;
        }
    };

    // Lines follow each other at size × spacing: downwards (topToBottom) for horizontal
    // text, rightwards (leftToRight) for columns. The minor justification then moves the
    // whole block: FIRST and BEGIN keep the first line's baseline (or the first column's
    // near edge) at 0, MIDDLE centres the block, END puts its far edge at 0.
    const double step = size * style.spacing;
    const double last = static_cast<double>(lines.size() - 1) * step;
    double minorShift = 0.0;
    if (style.horizontal) {
        const double sign = style.topToBottom ? -1.0 : 1.0;
        // The block's edges before the shift. Three lines running down at size and spacing 1, with
        // ascender 0.75 and descender -0.25, give top 0.75 and bottom -2.25; MIDDLE then moves
        // them up by 0.75, to lie between 1.5 and -1.5.
        const double top = std::max(0.0, sign * last) + font.ascender() * size;
        const double bottom = std::min(0.0, sign * last) + font.descender() * size;
        if (style.minor == TextJustify::Middle) minorShift = -(top + bottom) / 2;
        if (style.minor == TextJustify::End) minorShift = style.topToBottom ? -bottom : -top;
    } else {
        const double sign = style.leftToRight ? 1.0 : -1.0;
        const double left = std::min(0.0, sign * last);
        // A column is `size` wide and is placed by its left edge, hence the extra width on the
        // right. It is also why columns running leftwards need a shift of -size for the first
        // one's right edge to lie at 0.
        const double right = std::max(0.0, sign * last) + size;
        if (style.minor == TextJustify::Middle) minorShift = -(left + right) / 2;
        else if (style.minor == TextJustify::End) minorShift = style.leftToRight ? -right : -left;
        else if (!style.leftToRight) minorShift = -size;
    }

    PolygonMesh& mesh = result.mesh;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const double start = majorStart(line);
        const double scaled = size * line.scale;  // em to world along the line
        const double lineOffset = static_cast<double>(i) * step;
        for (const PlacedGlyph& placed : line.glyphs) {
            const FlatTriangles& fill = placed.shape->fill;
            // A glyph without triangles, such as a space, draws nothing; its advance is already in
            // the pens of the letters after it.
            if (fill.triangles.empty()) continue;
            // Point numbers are int32_t, so a glyph that would take the count past that range is
            // dropped with the rest of its line.
            if (mesh.points.size() / 3 + fill.vertices.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
                result.letterBudgetReached = true;
                break;
            }
            // The glyph's origin and its scale along x and y.
            double x, y, sx, sy;
            if (style.horizontal) {
                const double along = placed.pen * scaled;
                const double width = placed.shape->advance * scaled;
                // Right to left, letters are placed from the line's right end but not mirrored.
                // With start -4, extent 4 and a first letter 1 wide, x is -1 and the letter fills
                // -1 to 0.
                x = style.leftToRight ? start + along : start + line.extent - along - width;
                y = (style.topToBottom ? -lineOffset : lineOffset) + minorShift;
                sx = scaled, sy = size;
            } else {
                const double along = placed.pen * scaled;
                const double height = cell * scaled;
                // Running up, `along` measures to the cell's lower edge, so its height is added to
                // reach the top. The baseline then lies one ascender below the top.
                const double cellTop = style.topToBottom ? start - along : start + along + height;
                y = cellTop - font.ascender() * scaled;
                // Centres the letter in a column one em wide: an advance of 0.6 at size 1 moves it
                // in by 0.2.
                x = (style.leftToRight ? lineOffset : -lineOffset) + minorShift + (1.0 - placed.shape->advance) / 2 * size;
                // The line's stretch acts on y here and on x in horizontal text; the other axis
                // keeps the plain size. Both factors are positive, so the triangles keep their
                // turning direction.
                sx = size, sy = scaled;
            }
            // Taken before the glyph's points are added: its triangles number their vertices from
            // 0, and this offset turns those into mesh point numbers.
            const auto base = static_cast<int32_t>(mesh.points.size() / 3);
            for (const OutlinePoint& p : fill.vertices) {
                mesh.points.push_back(static_cast<float>(x + p.x * sx));
                mesh.points.push_back(static_cast<float>(y + p.y * sy));
                mesh.points.push_back(0.0f);
            }
            for (const auto& triangle : fill.triangles) {
                for (uint32_t corner : triangle) mesh.coordIndex.push_back(base + static_cast<int32_t>(corner));
                mesh.coordIndex.push_back(-1);
            }
        }
    }

    // Texture coordinates: the text's bounding box mapped to [0, 1], the longer side to the
    // whole range and the shorter in proportion, so that the texture keeps its aspect.
    const std::vector<float>& points = mesh.points;
    // Text with nothing to draw, such as spaces alone, leaves every list of the mesh empty.
    if (!points.empty()) {
        float minX = points[0], maxX = minX, minY = points[1], maxY = minY;
        for (std::size_t v = 0; v < points.size(); v += 3) {
            minX = std::min(minX, points[v]), maxX = std::max(maxX, points[v]);
            minY = std::min(minY, points[v + 1]), maxY = std::max(maxY, points[v + 1]);
        }
        // A text 4 wide and 1 high gets s from 0 to 1 and t from 0 to 0.25. If all points
        // coincide, the factor is 0 and so are all coordinates.
        const float side = std::max(maxX - minX, maxY - minY);
        const float inverse = side > 0.0f ? 1.0f / side : 0.0f;
        mesh.texCoords.reserve(points.size() / 3 * 2);
        for (std::size_t v = 0; v < points.size(); v += 3) {
            // Rounding in the product could land just above 1; the clamp keeps the promised range.
            mesh.texCoords.push_back(std::clamp((points[v] - minX) * inverse, 0.0f, 1.0f));
            mesh.texCoords.push_back(std::clamp((points[v + 1] - minY) * inverse, 0.0f, 1.0f));
        }
        mesh.normals = {0.0f, 0.0f, 1.0f};
        // There is one texture coordinate per point, in the same order, so the point indices serve
        // unchanged, -1 separators included.
        mesh.texCoordIndex = mesh.coordIndex;
        mesh.normalIndex.reserve(mesh.coordIndex.size());
        // Every corner uses the single normal 0; the -1 entries are kept so that the faces end at
        // the same places in all lists.
        for (int32_t corner : mesh.coordIndex) mesh.normalIndex.push_back(corner < 0 ? -1 : 0);
    }
    return result;
}

TextPolygons textPolygons(const VrmlNodeText& text, FontCatalog& fonts, std::size_t maxLetters)
{
    const TextStyle style = TextStyle::of(text.getFontStyle());
    FontFace* font = fonts.face(style.family, style.style);
    // Reported through fontFound, which tells this case apart from a text that merely has nothing
    // to draw.
    if (font == nullptr) {
        TextPolygons none;
        none.fontFound = false;
        return none;
    }
    const VrmlMFString& string = text.getString();
    std::vector<std::string> strings;
    // Copies at most one string more than the budget. That extra one is enough for layOutText to
    // see the overflow and set letterBudgetReached, however many strings the node holds.
    strings.reserve(std::min<std::size_t>(string.size(), maxLetters + 1));
    // A null string becomes an empty line, which still takes up its place, so later strings keep
    // their line and their `length` entry.
    for (std::size_t i = 0; i < string.size() && i <= maxLetters; ++i) strings.emplace_back(string[i] != nullptr ? string[i] : "");
    const VrmlMFFloat& length = text.getLength();
    // The span only views the node's own floats. Strings beyond its end keep their natural length.
    return layOutText(strings, style, std::span<const float>(length.get(), length.size()), text.getMaxExtent(), *font,
                      maxLetters);
}

}  // namespace orrery
