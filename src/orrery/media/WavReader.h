// Reader for uncompressed PCM WAV files with the canonical 44-byte header.
#pragma once

#include "orrery/media/MediaLimits.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace orrery {

struct WavSound {
    int encoding = 0;          // 0: linear PCM
    int channels = 0;
    int bitsPerSample = 0;
    int samplesPerSecond = 0;
    int bytesPerFrame = 0;     // the header's block alignment
    int frameCount = 0;        // whole frames among the sample bytes read
    std::vector<unsigned char> samples;   // as stored in the file
};

// Copies up to `capacity` bytes into `buffer`; returns how many (0 at the end).
using WavByteSource = std::function<std::size_t(unsigned char* buffer, std::size_t capacity)>;

// Reads the header and the sample data. Returns false, leaving `sound` empty, when
// the first 44 bytes are not a canonical PCM header. The data length of the header
// is an upper bound: only the bytes that are there are kept, and never more than
// `maxBytes`.
bool readWav(const WavByteSource& source, WavSound& sound, std::size_t maxBytes = kMaxMediaBytes);
bool readWav(std::span<const unsigned char> bytes, WavSound& sound, std::size_t maxBytes = kMaxMediaBytes);

}  // namespace orrery
