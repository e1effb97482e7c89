#include "orrery/geometry/FontFinder.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <vector>

namespace orrery {

struct FontFinder::Config {
    FcConfig* fc = nullptr;
};

namespace {

// The family names a generic family asks for, best first; empty for a family of its own.
std::vector<const char*> genericNames(std::string_view family)
{
    if (family == "SERIF") return {"DejaVu Serif", "serif"};
    if (family == "SANS") return {"DejaVu Sans", "sans-serif"};
    if (family == "TYPEWRITER") return {"DejaVu Sans Mono", "monospace"};
    return {};
}

// The best match for the families and style, or null.
FcPattern* match(FcConfig* config, const std::vector<std::string>& names, std::string_view style)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return nullptr;
    for (const std::string& name : names)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const bool bold = style == "BOLD" || style == "BOLDITALIC";
    const bool italic = style == "ITALIC" || style == "BOLDITALIC";
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return found;
}

// Whether the matched font belongs to `family` (the system may offer a stand-in instead).
bool isFamily(FcPattern* font, const std::string& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    return false;
}

}  // namespace

FontFinder::FontFinder() : config_(new Config) { config_->fc = FcInitLoadConfigAndFonts(); }

FontFinder::~FontFinder()
{
    if (config_->fc != nullptr) FcConfigDestroy(config_->fc);
    delete config_;
}

std::optional<FontFile> FontFinder::find(std::span<const std::string> families, std::string_view style)
{
    if (config_->fc == nullptr) return std::nullopt;
    FcPattern* font = nullptr;
    for (const std::string& family : families) {
        const std::vector<const char*> generic = genericNames(family);
        if (!generic.empty()) {
            font = match(config_->fc, std::vector<std::string>(generic.begin(), generic.end()), style);
            if (font != nullptr) break;
            continue;
        }
        if (family.empty()) continue;
        font = match(config_->fc, {family}, style);
        if (font != nullptr && isFamily(font, family)) break;
        if (font != nullptr) FcPatternDestroy(font);
        font = nullptr;
    }
    if (font == nullptr) font = match(config_->fc, {"DejaVu Serif", "serif"}, style);
    if (font == nullptr) return std::nullopt;

    std::optional<FontFile> file;
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        file = FontFile{reinterpret_cast<const char*>(path), index};
        FcMatrix* matrix = nullptr;
        if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr)
            file->xx = matrix->xx, file->xy = matrix->xy, file->yx = matrix->yx, file->yy = matrix->yy;
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) file->embolden = embolden == FcTrue;
    }
    FcPatternDestroy(font);
    return file;
}

}  // namespace orrery
