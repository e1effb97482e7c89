/*
 * Chooses a font file for a list of families and a style by querying fontconfig, whose functions
 * are looked up at run time. The constructor loads the configuration that every query uses. find
 * tries the families in order, running one match for each, and falls back to a serif font when
 * none fits. The file path, face index, slant matrix and emboldening are then copied out of the
 * winning pattern before it is freed.
 */
#include "orrery/geometry/FontFinder.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <vector>

#include "orrery/geometry/LibraryCalls.h"

namespace orrery {

// fc stays null when the library is incomplete or its configuration fails to load. find and the
// destructor test it before calling fontconfig, so a null function pointer is never called.
struct FontFinder::Config {
    FcConfig* fc = nullptr;
};

namespace {

// The fontconfig functions used here, from the library opened the first time a font is
// looked for.
struct FontconfigCalls {
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype(&FcPatternAddBool) patternAddBool = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
    decltype(&FcPatternGetMatrix) patternGetMatrix = nullptr;
    decltype(&FcPatternGetBool) patternGetBool = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    // True only when all the functions above were found.
    bool complete = false;
};

const FontconfigCalls& fontconfig()
{
    // Filled once, on the first call; the && chain stops at the first function not found.
    static const FontconfigCalls calls = [] {
        FontconfigCalls f;
        const LibraryCalls library("libfontconfig.so.1");
        f.complete = library.find(f.initLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
                     library.find(f.configDestroy, "FcConfigDestroy") &&
                     library.find(f.patternCreate, "FcPatternCreate") &&
                     library.find(f.patternDestroy, "FcPatternDestroy") &&
                     library.find(f.patternAddString, "FcPatternAddString") &&
                     library.find(f.patternAddInteger, "FcPatternAddInteger") &&
                     library.find(f.patternAddBool, "FcPatternAddBool") &&
                     library.find(f.patternGetString, "FcPatternGetString") &&
                     library.find(f.patternGetInteger, "FcPatternGetInteger") &&
                     library.find(f.patternGetMatrix, "FcPatternGetMatrix") &&
                     library.find(f.patternGetBool, "FcPatternGetBool") &&
                     library.find(f.configSubstitute, "FcConfigSubstitute") &&
                     library.find(f.defaultSubstitute, "FcDefaultSubstitute") &&
                     library.find(f.fontMatch, "FcFontMatch");
        return f;
    }();
    return calls;
}

// The family names a generic family asks for, best first; empty for a family of its own.
std::vector<const char*> genericNames(std::string_view family)
{
    // The comparison is exact, so "serif" in small letters is treated as an ordinary family. The
    // second name is fontconfig's generic alias, for systems without the first font.
    if (family == "SERIF") return {"DejaVu Serif", "serif"};
    if (family == "SANS") return {"DejaVu Sans", "sans-serif"};
    if (family == "TYPEWRITER") return {"DejaVu Sans Mono", "monospace"};
    return {};
}

// The best match for the families and style, or null.
FcPattern* match(FcConfig* config, const std::vector<std::string>& names, std::string_view style)
{
    // The caller owns the returned pattern and must destroy it.
    const FontconfigCalls& fc = fontconfig();
    FcPattern* pattern = fc.patternCreate();
    if (pattern == nullptr) return nullptr;
    // Fontconfig prefers families in the order they are added.
    for (const std::string& name : names)
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // A style other than these, an empty one included, gives a regular upright font.
    const bool bold = style == "BOLD" || style == "BOLDITALIC";
    const bool italic = style == "ITALIC" || style == "BOLDITALIC";
    fc.patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, the configuration's rules first and then the
    // defaults for whatever is still unset.
    fc.configSubstitute(config, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = fc.fontMatch(config, pattern, &result);
    // The match is a pattern of its own, so the query can go whether or not one was found.
    fc.patternDestroy(pattern);
    return found;
}

// Whether the matched font belongs to `family` (the system may offer a stand-in instead).
bool isFamily(FcPattern* font, const std::string& family)
{
    FcChar8* name = nullptr;
    // A font may carry several family names, for instance in different languages, so each is
    // compared until the index runs past the last. Case is ignored.
    for (int i = 0; fontconfig().patternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    return false;
}

}  // namespace

FontFinder::FontFinder() : config_(new Config)
{
    if (fontconfig().complete) config_->fc = fontconfig().initLoadConfigAndFonts();
}

FontFinder::~FontFinder()
{
    // A configuration exists only if every function was found, so configDestroy can be called
    // here.
    if (config_->fc != nullptr) fontconfig().configDestroy(config_->fc);
    delete config_;
}

std::optional<FontFile> FontFinder::find(std::span<const std::string> families, std::string_view style)
{
    if (config_->fc == nullptr) return std::nullopt;
    const FontconfigCalls& fc = fontconfig();
    FcPattern* font = nullptr;
    for (const std::string& family : families) {
        const std::vector<const char*> generic = genericNames(family);
        if (!generic.empty()) {
            // A generic family takes whatever fontconfig offers, without the isFamily test, so the
            // families after it are reached only if the match fails.
            font = match(config_->fc, std::vector<std::string>(generic.begin(), generic.end()), style);
            if (font != nullptr) break;
            continue;
        }
        if (family.empty()) continue;
        font = match(config_->fc, {family}, style);
        if (font != nullptr && isFamily(font, family)) break;
        if (font != nullptr) fc.patternDestroy(font);
        font = nullptr;
    }
    // Reached with null when the list is empty or no family in it was accepted.
    if (font == nullptr) font = match(config_->fc, {"DejaVu Serif", "serif"}, style);
    if (font == nullptr) return std::nullopt;

    std::optional<FontFile> file;
    FcChar8* path = nullptr;
    // The path belongs to the pattern, so it is copied into the FontFile before the pattern is
    // destroyed below.
    if (fc.patternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        int index = 0;
        // The index stays 0 when the pattern has none.
        fc.patternGetInteger(font, FC_INDEX, 0, &index);
        file = FontFile{reinterpret_cast<const char*>(path), index};
        FcMatrix* matrix = nullptr;
        // Without a matrix in the pattern, the FontFile keeps its own initial values; the same
        // holds for emboldening below.
        if (fc.patternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr)
            file->xx = matrix->xx, file->xy = matrix->xy, file->yx = matrix->yx, file->yy = matrix->yy;
        FcBool embolden = FcFalse;
        if (fc.patternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) file->embolden = embolden == FcTrue;
    }
    // Also reached when the pattern names no file; the result is then empty.
    fc.patternDestroy(font);
    return file;
}

}  // namespace orrery
