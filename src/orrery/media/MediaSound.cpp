/*
 * Loads WAV samples and their format from a url. Each load clears the old state, opens the
 * document, checks the extension and lets readWav pull bytes straight from the open file. The
 * format fields and samples are taken over only when at least one whole frame arrived, so they
 * stay zero and empty otherwise.
 */
#include "orrery/media/MediaSound.h"

#include "orrery/field/VrmlMFString.h"
#include "orrery/media/WavReader.h"
#include "orrery/node/System.h"
#include "orrery/node/Doc.h"

#include <cstdio>
#include <string_view>

namespace orrery {

namespace {

bool isWavName(std::string_view url)
{
    const auto dot = url.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view suffix = url.substr(dot + 1);
    return suffix == "wav" || suffix == "WAV";
}

}  // namespace

MediaSound::MediaSound() = default;

MediaSound::MediaSound(const char* url, const Doc* base)
{
    loadSound(url, base);
}

MediaSound::~MediaSound() = default;

void MediaSound::clear()
{
    document_.reset();
    encoding_ = channels_ = bitsPerSample_ = samplesPerSecond_ = bytesPerFrame_ = frameCount_ = 0;
    samples_.clear();
}

const char* MediaSound::url() const
{
    return document_ ? document_->urlText() : nullptr;
}

bool MediaSound::loadSound(const char* url, const Doc* base)
{
    clear();
    if (!url) return false;

    document_ = std::make_unique<Doc>(url, base);
    std::FILE* file = document_->fopen("rb");
    if (!file) {
        systemServices->error("Error: unable to find audio file (%s).\n", url);
        return false;
    }

    // The name is checked only after the file has opened, so a missing file is reported as missing
    // whatever its extension.
    if (!isWavName(url)) {
        systemServices->error("Error: unrecognized audio file format (%s).\n", url);
    } else {
        WavSound sound;
        // fread gives 0 at the end of the file, which is the end signal readWav expects. The
        // lambda holds the raw file pointer, so reading must finish before closeFile below.
        const WavByteSource source = [file](unsigned char* buffer, std::size_t capacity) {
            return std::fread(buffer, 1, capacity, file);
        };
        // A good header with less than one whole frame, say 3 bytes where a frame takes 4, makes
        // the load fail without a message.
        if (!readWav(source, sound)) {
            systemServices->error("Error: unable to read audio file (%s).\n", url);
        } else if (sound.frameCount > 0) {
            encoding_ = sound.encoding;
            channels_ = sound.channels;
            bitsPerSample_ = sound.bitsPerSample;
            samplesPerSecond_ = sound.samplesPerSecond;
            bytesPerFrame_ = sound.bytesPerFrame;
            frameCount_ = sound.frameCount;
            samples_ = std::move(sound.samples);
        }
    }

    document_->closeFile();
    return frameCount_ > 0;
}

bool MediaSound::loadFirstSound(int count, const char* const* urls, const Doc* base)
{
    // Null entries need no test: loadSound returns false for them and the search goes on.
    for (int i = 0; i < count; ++i)
        if (loadSound(urls[i], base)) return true;
    return false;
}

bool MediaSound::loadFirstSound(const VrmlMFString& urls, const Doc* base)
{
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (loadSound(urls.get(i), base)) return true;
    return false;
}

}  // namespace orrery
