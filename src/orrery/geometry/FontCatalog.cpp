#include "orrery/geometry/FontCatalog.h"

#include <optional>

namespace orrery {

FontCatalog::FontCatalog() = default;
FontCatalog::~FontCatalog() = default;

FontFace* FontCatalog::face(const std::vector<std::string>& families, std::string_view style)
{
    // The request's key: the style and each family, separated by a byte no name holds.
    std::string key(style);
    for (const std::string& family : families) key += '\0' + family;
    auto known = byRequest_.find(key);
    if (known != byRequest_.end()) return known->second;

    if (!finder_) finder_ = std::make_unique<FontFinder>();
    FontFace* face = nullptr;
    if (std::optional<FontFile> file = finder_->find(families, style)) {
        // One file may serve upright and (slanted) italic requests alike: kept apart.
        const std::string fileKey = file->path + '\0' + std::to_string(file->faceIndex) + '\0' + std::to_string(file->xx) +
                                    ' ' + std::to_string(file->xy) + ' ' + std::to_string(file->yx) + ' ' +
                                    std::to_string(file->yy) + (file->embolden ? " bold" : "");
        auto opened = byFile_.find(fileKey);
        if (opened == byFile_.end()) opened = byFile_.emplace(fileKey, FontFace::open(*file)).first;
        face = opened->second.get();
    }
    byRequest_.emplace(key, face);
    return face;
}

}  // namespace orrery
