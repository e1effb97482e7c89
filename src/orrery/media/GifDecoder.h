// GIF87a/GIF89a decoder working on a file image held in memory.
#pragma once

#include "orrery/media/MediaLimits.h"

#include <cstddef>
#include <span>
#include <vector>

namespace orrery {

// A decoded GIF: every frame is a full logical-screen picture, rows from the top
// down, each pixel `components` bytes (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA).
struct GifImage {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<std::vector<unsigned char>> frames;

    std::size_t frameBytes() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(components);
    }
};

// Most frames read from one file; later ones are ignored.
using limits::kMaxGifFrames;

// Decodes `data` into `image`. Messages go to the error channel of `systemServices`
// as "Image reader: <message>\n". Returns false after an error; `image` is then
// empty (every frame decoded so far is dropped). A true result may still hold no
// frame (a file with no image in it). All frames together stay within `maxBytes`:
// a first frame larger than that is an error, later frames that do not fit are
// left out.
bool decodeGif(std::span<const unsigned char> data, GifImage& image,
               std::size_t maxBytes = kMaxMediaBytes);

}  // namespace orrery
