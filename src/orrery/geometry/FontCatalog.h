// The fonts a run has opened, by FontStyle family list and style, so that every Text node
// in the same style shares one font and its letters' shapes.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orrery/geometry/FontFace.h"
#include "orrery/geometry/FontFinder.h"

namespace orrery {

class FontCatalog {
public:
    FontCatalog();
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The font for a family list and style (see FontFinder::find), or null when none can be
    // found or opened. Asked again, the same answer without a second search.
    FontFace* face(const std::vector<std::string>& families, std::string_view style);

private:
    std::unique_ptr<FontFinder> finder_;  // made on first use: loading the configuration takes a while
    std::map<std::string, FontFace*> byRequest_;
    std::map<std::string, std::unique_ptr<FontFace>> byFile_;
};

}  // namespace orrery
