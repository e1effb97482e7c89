/*
 * Opens a font with FreeType, whose functions are looked up at run time, and turns its letters
 * into triangles measured in em. open reads the font's metrics; glyph answers from a cache and
 * calls load for a letter not seen before. load sends the outline through OutlineWalk into a
 * flattener and tessellates the result. Each load overwrites the face's one glyph slot, so the
 * advance and outline are taken from it before another letter is loaded.
 */
#include "orrery/geometry/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <utility>

#include "orrery/geometry/LibraryCalls.h"
#include "orrery/geometry/OutlineFlattener.h"

namespace orrery {

namespace {

// The FreeType functions used here, from the library opened the first time a font is.
struct FreeTypeCalls {
    // decltype only takes the type from the FreeType header and makes no call, so these names need
    // no linking against the library.
    decltype(&FT_Init_FreeType) initFreeType = nullptr;
    decltype(&FT_Done_FreeType) doneFreeType = nullptr;
    decltype(&FT_New_Face) newFace = nullptr;
    decltype(&FT_Done_Face) doneFace = nullptr;
    decltype(&FT_Select_Charmap) selectCharmap = nullptr;
    decltype(&FT_Get_Sfnt_Table) getSfntTable = nullptr;
    decltype(&FT_Get_Char_Index) getCharIndex = nullptr;
    decltype(&FT_Load_Glyph) loadGlyph = nullptr;
    decltype(&FT_Outline_Decompose) outlineDecompose = nullptr;
    decltype(&FT_Outline_EmboldenXY) outlineEmbolden = nullptr;
    // True only when every function above was found; open checks it before calling any of them.
    bool complete = false;
};

const FreeTypeCalls& freeType()
{
    // Filled once, on the first call. The && chain stops at the first function not found, which
    // leaves complete false and the later pointers null.
    static const FreeTypeCalls calls = [] {
        FreeTypeCalls f;
        const LibraryCalls library("libfreetype.so.6");
        f.complete = library.find(f.initFreeType, "FT_Init_FreeType") &&
                     library.find(f.doneFreeType, "FT_Done_FreeType") && library.find(f.newFace, "FT_New_Face") &&
                     library.find(f.doneFace, "FT_Done_Face") && library.find(f.selectCharmap, "FT_Select_Charmap") &&
                     library.find(f.getSfntTable, "FT_Get_Sfnt_Table") &&
                     library.find(f.getCharIndex, "FT_Get_Char_Index") && library.find(f.loadGlyph, "FT_Load_Glyph") &&
                     library.find(f.outlineDecompose, "FT_Outline_Decompose") &&
                     library.find(f.outlineEmbolden, "FT_Outline_EmboldenXY");
        return f;
    }();
    return calls;
}

}  // namespace

// Owns the FreeType objects of one font. Either pointer may still be null, so open can return at
// any step and let the destructor release what exists.
struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double unitsPerEm = 1.0;
    FontFile file;

    ~Handles()
    {
        // The face goes first: closing the library also frees its faces, so the other order would
        // free this one twice.
        if (face != nullptr) freeType().doneFace(face);
        if (library != nullptr) freeType().doneFreeType(library);
    }
};

namespace {

// FreeType's outline walk, drawing into a flattener in em units.
struct OutlineWalk {
    OutlineFlattener flattener;
    double scale;
    // Refers to the FontFile in the font's handles, so a walk must not outlive the font.
    const FontFile& slant;

    // Font units to em, slanted as the font file asks (a linear map keeps curves curves).
    OutlinePoint point(const FT_Vector* v) const
    {
        // With 2048 units per em, (1024, 2048) becomes (0.5, 1); a matrix of xx 1, xy 0.2, yx 0,
        // yy 1 then moves it to (0.7, 1).
        const double x = v->x * scale, y = v->y * scale;
        return {slant.xx * x + slant.xy * y, slant.yx * x + slant.yy * y};
    }

    static OutlineWalk& of(void* user) { return *static_cast<OutlineWalk*>(user); }
    // Returning 0 from these callbacks tells FreeType to go on; another value would end the walk
    // with an error.
    static int moveTo(const FT_Vector* to, void* user)
    {
        of(user).flattener.moveTo(of(user).point(to));
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        of(user).flattener.lineTo(of(user).point(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        of(user).flattener.conicTo(of(user).point(control), of(user).point(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        of(user).flattener.cubicTo(of(user).point(control1), of(user).point(control2), of(user).point(to));
        return 0;
    }
};

}  // namespace

FontFace::FontFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const FontFile& file)
{
    const FreeTypeCalls& ft = freeType();
    if (!ft.complete) return nullptr;
    auto handles = std::make_unique<Handles>();
    handles->file = file;
    if (ft.initFreeType(&handles->library) != 0) return nullptr;
    if (ft.newFace(handles->library, file.path.c_str(), file.faceIndex, &handles->face) != 0) {
        handles->face = nullptr;
        return nullptr;
    }
    FT_Face face = handles->face;
    // Only outline fonts pass, and the em size must not be zero because every length is divided by
    // it.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
    ft.selectCharmap(face, FT_ENCODING_UNICODE);
    handles->unitsPerEm = face->units_per_EM;

    // The handles now belong to the font, so the code below reaches them through it. The plain
    // face pointer stays valid.
    std::unique_ptr<FontFace> font(new FontFace(std::move(handles)));
    const double em = font->handles_->unitsPerEm;
    // When both figures are zero the font gives none, and the defaults in the class stand.
    if (face->ascender != 0 || face->descender != 0) {
        font->ascender_ = face->ascender / em;
        font->descender_ = face->descender / em;
    }
    const auto* os2 = static_cast<const TT_OS2*>(ft.getSfntTable(face, FT_SFNT_OS2));
    // The sCapHeight field exists only from version 2 of the OS/2 table.
    if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) {
        font->capHeight_ = os2->sCapHeight / em;
    } else {
        // Without the table's figure, the top of the letter H.
        const FlatTriangles& h = font->glyph(U'H').fill;
        // glyph needs the handles and em size set above, and leaves H in the cache. If the shape
        // has no vertex above the baseline, the default cap height stays.
        double top = 0.0;
        for (const OutlinePoint& p : h.vertices) top = std::max(top, p.y);
        if (top > 0.0) font->capHeight_ = top;
    }
    return font;
}

const GlyphShape& FontFace::glyph(char32_t codePoint)
{
    // Failed loads are cached as well, so they are not tried again. References into an
    // unordered_map survive later insertions, so a returned shape stays valid as long as the font.
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) return found->second;
    return glyphs_.emplace(codePoint, load(codePoint)).first->second;
}

GlyphShape FontFace::load(char32_t codePoint)
{
    GlyphShape shape;
    if (codePoint < 0x20 || codePoint == 0x7f) return shape;
    FT_Face face = handles_->face;
    const FreeTypeCalls& ft = freeType();
    const FT_UInt index = ft.getCharIndex(face, codePoint);
    // FT_LOAD_NO_SCALE keeps the outline and the advance in font units, which is what scale
    // expects. Index 0, given for an unknown code point, loads the missing-letter shape.
    if (ft.loadGlyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return shape;
    const double scale = 1.0 / handles_->unitsPerEm;
    shape.advance = face->glyph->advance.x * scale;
    // A glyph that is not an outline keeps its advance but has no fill.
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return shape;
    if (handles_->file.embolden) {
        // FreeType's own synthetic bold: strokes a 24th of the em wider, the advance with them.
        const auto strength = static_cast<FT_Pos>(handles_->unitsPerEm / 24);
        // The strength is cut to whole font units: 2048 / 24 gives 85, which adds 85 / 2048, about
        // 0.0415 em, to the advance. The outline is changed in place, so this must come before the
        // walk.
        if (ft.outlineEmbolden(&face->glyph->outline, strength, strength) == 0) shape.advance += strength * scale;
    }

    OutlineWalk walk{OutlineFlattener(kMaxDeviation), scale, handles_->file};
    // Zeroed so that its shift and delta fields leave the coordinates as they are.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineWalk::moveTo;
    funcs.line_to = &OutlineWalk::lineTo;
    funcs.conic_to = &OutlineWalk::conicTo;
    funcs.cubic_to = &OutlineWalk::cubicTo;
    if (ft.outlineDecompose(&face->glyph->outline, &funcs, &walk) != 0) return shape;
    shape.fill = tessellateNonzero(walk.flattener.finish());
    return shape;
}

}  // namespace orrery
