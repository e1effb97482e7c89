// The polygons of a Text node: its strings set in the font of its FontStyle and laid out by
// VRML97's Text and FontStyle rules (size, spacing, the major and minor justification,
// horizontal or vertical, the two directions, length and maxExtent), flat in the z = 0
// plane, every triangle facing +z. Texture coordinates span the text's extent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orrery/geometry/PolygonMesh.h"

namespace orrery {

class FontCatalog;
class FontFace;
class VrmlNode;
class VrmlNodeText;

enum class TextJustify { Begin, First, Middle, End };

// A FontStyle's fields as the layout reads them (VRML97's defaults when a Text has none).
struct TextStyle {
    std::vector<std::string> family{"SERIF"};
    std::string style = "PLAIN";
    double size = 1.0;
    double spacing = 1.0;
    TextJustify major = TextJustify::Begin;
    TextJustify minor = TextJustify::First;
    bool horizontal = true;
    bool leftToRight = true;
    bool topToBottom = true;

    // The style of a FontStyle node; the defaults for null or any other node.
    static TextStyle of(VrmlNode* fontStyle);
};

// The laid-out text: triangles counter-clockwise from +z, every corner with the normal +z
// (so the edges inside a letter are smooth; a letter's outline edges belong to one triangle
// only), texture coordinates numbered like the points, both in [0, 1].
struct TextPolygons {
    PolygonMesh mesh;
    std::size_t letters = 0;           // code points set (spaces included)
    bool fontFound = true;             // false: no font could be found, nothing was laid out
    bool letterBudgetReached = false;  // the strings held more letters than allowed; the rest is left out
};

// Lays out `strings` in `font`. Each string is one line (a column when not horizontal);
// `lengths[i]` > 0 scales line i along its direction to that length, and a line longer than
// `maxExtent` (when > 0) is compressed to it. At most `maxLetters` code points and lines are
// set, counted together.
TextPolygons layOutText(std::span<const std::string> strings, const TextStyle& style, std::span<const float> lengths,
                        float maxExtent, FontFace& font, std::size_t maxLetters);

// The polygons of a Text node, its font taken from `fonts`.
TextPolygons textPolygons(const VrmlNodeText& text, FontCatalog& fonts, std::size_t maxLetters);

}  // namespace orrery
