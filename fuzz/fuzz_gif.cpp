// Fuzzes the GIF decoder on a file image in memory. Besides the sanitizers, the
// result's shape is checked: every frame is exactly screen-sized.
#include "QuietSystem.h"
#include "orrery/media/GifDecoder.h"

#include <cstddef>
#include <cstdint>

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietSystem::install();
    GifImage image;
    const bool ok = decodeGif({data, size}, image);
    if (!ok && !image.frames.empty()) __builtin_trap();
    if (image.frames.size() > kMaxGifFrames) __builtin_trap();
    if (!image.frames.empty()) {
        if (image.components < 1 || image.components > 4) __builtin_trap();
        if (image.frameBytes() * image.frames.size() > kMaxMediaBytes) __builtin_trap();
        for (const auto& frame : image.frames)
            if (frame.size() != image.frameBytes()) __builtin_trap();
    }
    return 0;
}
