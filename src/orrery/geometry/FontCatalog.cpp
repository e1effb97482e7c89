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
        const std::string fileKey = file->path + '\0' + std::to_string(file->faceIndex);
        auto opened = byFile_.find(fileKey);
        if (opened == byFile_.end()) opened = byFile_.emplace(fileKey, FontFace::open(file->path, file->faceIndex)).first;
        face = opened->second.get();
    }
    byRequest_.emplace(key, face);
    return face;
}

}  // namespace orrery
