/*
 * Reads a WAV stream by checking a fixed 44-byte header and then collecting the sample bytes in
 * chunks. Both entry points share one path: the span version wraps its bytes in a source and calls
 * the other. The output is emptied first and filled only after the header passes, so a refused
 * header leaves it empty.
 */
#include "orrery/media/WavReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orrery {

namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kReadChunk = std::size_t{64} << 10;
constexpr int kPcmFormatTag = 1;

std::uint32_t littleEndian16(const unsigned char* bytes)
{
    // The low byte comes first: 0x44 0xAC gives 0xAC44, which is 44100.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return littleEndian16(bytes) | littleEndian16(bytes + 2) << 16;
}

// Reads until `count` bytes arrived or the source ends; returns how many arrived.
std::size_t readFully(const WavByteSource& source, unsigned char* buffer, std::size_t count)
{
    std::size_t total = 0;
    while (total < count) {
        // A source may deliver less than asked without being at its end; only 0 means the end, so
        // short reads are continued here.
        const std::size_t got = source(buffer + total, count - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace

bool readWav(const WavByteSource& source, WavSound& sound, std::size_t maxBytes)
{
    sound = WavSound{};
    unsigned char header[kHeaderSize];
    if (readFully(source, header, kHeaderSize) != kHeaderSize) return false;
    // The tags are tested at fixed offsets, so a file with another chunk between "fmt " and "data"
    // is refused.
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        std::memcmp(header + 12, "fmt ", 4) != 0 || std::memcmp(header + 36, "data", 4) != 0 ||
        littleEndian16(header + 20) != kPcmFormatTag)
        return false;

    sound.encoding = 0;
    sound.channels = static_cast<int>(littleEndian16(header + 22));
    // Stored as unsigned 32 bits; rates above INT_MAX are nonsense and wrap to
    // negative here rather than overflow.
    sound.samplesPerSecond = static_cast<int>(littleEndian32(header + 24));
    sound.bytesPerFrame = static_cast<int>(littleEndian16(header + 32));
    sound.bitsPerSample = static_cast<int>(littleEndian16(header + 34));

    // The stated data length may exceed the file: read in chunks and keep what came.
    const std::size_t wanted = std::min<std::size_t>(littleEndian32(header + 40), maxBytes);
    std::size_t have = 0;
    while (have < wanted) {
        // Memory grows only as data arrives, so a header claiming gigabytes over a tiny file costs
        // one chunk. For 150000 wanted bytes the chunks are 65536, 65536 and 18928.
        const std::size_t chunk = std::min(kReadChunk, wanted - have);
        sound.samples.resize(have + chunk);
        const std::size_t got = readFully(source, sound.samples.data() + have, chunk);
        have += got;
        if (got < chunk) break;
    }
    sound.samples.resize(have);
    // Rounds down: 10 bytes with 4-byte frames give 2 frames, while the 2 spare bytes stay in
    // samples. A zero frame size gives 0 instead of a division by zero.
    sound.frameCount =
        sound.bytesPerFrame > 0 ? static_cast<int>(have / static_cast<std::size_t>(sound.bytesPerFrame)) : 0;
    return true;
}

bool readWav(std::span<const unsigned char> bytes, WavSound& sound, std::size_t maxBytes)
{
    std::size_t position = 0;
    const WavByteSource source = [&](unsigned char* buffer, std::size_t capacity) {
        // position never passes the size, so the subtraction cannot wrap; once all bytes are used
        // the count is 0, which ends the reading.
        const std::size_t count = std::min(capacity, bytes.size() - position);
        if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        return count;
    };
    return readWav(source, sound, maxBytes);
}

}  // namespace orrery
