// Sampled sound loaded from the first readable url of a list: uncompressed PCM
// WAV files with the canonical 44-byte header.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace orrery {

class Doc;
class VrmlMFString;

class MediaSound {
public:
    MediaSound();
    // Loads the url (relative to base); a null url loads nothing.
    explicit MediaSound(const char* url, const Doc* base = nullptr);
    ~MediaSound();
    MediaSound(const MediaSound&) = delete;
    MediaSound& operator=(const MediaSound&) = delete;

    // Drops what was loaded, then reads the url relative to base. True when at
    // least one whole frame of samples was read.
    bool loadSound(const char* url, const Doc* base);
    // The first url of the list that loads.
    bool loadFirstSound(int count, const char* const* urls, const Doc* base);
    bool loadFirstSound(const VrmlMFString& urls, const Doc* base);

    // The url of the document last tried, or null.
    const char* url() const;

    int encoding() const { return encoding_; }   // 0: linear PCM
    int channels() const { return channels_; }
    int bitsPerSample() const { return bitsPerSample_; }
    int samplesPerSecond() const { return samplesPerSecond_; }
    int bytesPerFrame() const { return bytesPerFrame_; }
    int frameCount() const { return frameCount_; }
    // The sample data as stored in the file; null when nothing is loaded.
    const unsigned char* samples() const { return samples_.empty() ? nullptr : samples_.data(); }
    std::size_t sampleByteCount() const { return samples_.size(); }

private:
    void clear();

    std::unique_ptr<Doc> document_;
    int encoding_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    int samplesPerSecond_ = 0;
    int bytesPerFrame_ = 0;
    int frameCount_ = 0;
    std::vector<unsigned char> samples_;
};

}  // namespace orrery
