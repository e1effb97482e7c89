// One font, opened through FreeType, and the filled shapes of its letters: each letter's
// outline flattened and cut into triangles once, then reused wherever the letter appears.
// All lengths are in em (the font's em height is 1).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "orrery/geometry/FontFinder.h"
#include "orrery/geometry/PolygonTessellator.h"

namespace orrery {

struct GlyphShape {
    double advance = 0.0;  // how far the pen moves along a line after the letter
    FlatTriangles fill;    // the letter's area; empty for a space
};

class FontFace {
public:
    // The largest distance, in em, between a letter's curves and the straight pieces that
    // stand for them.
    static constexpr double kMaxDeviation = 1.0 / 1000.0;

    // Null when the file cannot be opened as a scalable font. The file's slant matrix and
    // emboldening apply to every letter.
    static std::unique_ptr<FontFace> open(const FontFile& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    double ascender() const { return ascender_; }    // above the baseline, positive
    double descender() const { return descender_; }  // below the baseline, negative
    double capHeight() const { return capHeight_; }  // the height of a flat capital letter

    // The shape of the letter for a code point (the font's missing-letter shape when it has
    // none; control characters have no shape and no advance).
    const GlyphShape& glyph(char32_t codePoint);

private:
    struct Handles;
    explicit FontFace(std::unique_ptr<Handles> handles);
    GlyphShape load(char32_t codePoint);

    std::unique_ptr<Handles> handles_;
    double ascender_ = 0.8;
    double descender_ = -0.2;
    double capHeight_ = 0.7;
    std::unordered_map<char32_t, GlyphShape> glyphs_;
};

}  // namespace orrery
