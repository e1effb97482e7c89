// Fuzzes the WAV reader on a file image in memory: the samples kept never exceed
// what the file holds, and the frame count matches them.
#include "QuietSystem.h"
#include "orrery/media/WavReader.h"

#include <cstddef>
#include <cstdint>

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietSystem::install();
    WavSound sound;
    if (!readWav({data, size}, sound)) {
        if (!sound.samples.empty() || sound.frameCount != 0) __builtin_trap();
        return 0;
    }
    if (size < 44 || sound.samples.size() > size - 44) __builtin_trap();
    const std::size_t expectedFrames =
        sound.bytesPerFrame > 0 ? sound.samples.size() / static_cast<std::size_t>(sound.bytesPerFrame) : 0;
    if (static_cast<std::size_t>(sound.frameCount) != expectedFrames) __builtin_trap();
    return 0;
}
