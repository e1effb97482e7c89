// Which font file sets a FontStyle's family and style, found through the system's font
// configuration. The three generic families name the DejaVu fonts first (serif, sans,
// sans mono) and the system's own choice for the generic family after them.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orrery {

struct FontFile {
    std::string path;
    int faceIndex = 0;  // the face within a collection file
};

class FontFinder {
public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The font of the first family in `families` that the system knows ("SERIF", "SANS",
    // "TYPEWRITER" or a family name, compared without regard to case), in `style` ("PLAIN",
    // "BOLD", "ITALIC", "BOLDITALIC"; any other word counts as PLAIN). When no family is
    // known, SERIF. Nothing when the system has no font to give.
    std::optional<FontFile> find(std::span<const std::string> families, std::string_view style);

private:
    struct Config;
    Config* config_;
};

}  // namespace orrery
