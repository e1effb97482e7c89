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
    // How the system's configuration asks the letters to be drawn when the file lacks the
    // style asked for: a slant as a 2 x 2 matrix (x' = xx x + xy y, y' = yx x + yy y) for an
    // italic from an upright face, and emboldening for a bold from a regular one.
    double xx = 1.0, xy = 0.0, yx = 0.0, yy = 1.0;
    bool embolden = false;

    bool operator==(const FontFile&) const = default;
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
    // known, SERIF. Nothing when the system has no font to give. When no face of the family
    // has the style, the configuration's stand-in comes with its slant and emboldening.
    std::optional<FontFile> find(std::span<const std::string> families, std::string_view style);

private:
    struct Config;
    Config* config_;
};

}  // namespace orrery
