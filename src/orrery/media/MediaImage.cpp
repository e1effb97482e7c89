/*
 * Turns an image url into decoded frames held in memory. A load drops the old state, opens the
 * document through Doc, picks a format from the url's extension and, for GIF, passes the whole
 * file to decodeGif. The dimensions are set together with the frames, so they stay zero when no
 * pixels resulted. The list loaders repeat this until one url succeeds.
 */
#include "orrery/media/MediaImage.h"

#include "orrery/field/VrmlMFString.h"
#include "orrery/media/GifDecoder.h"
#include "orrery/media/MediaLimits.h"
#include "orrery/node/System.h"
#include "orrery/node/Doc.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace orrery {

namespace {

enum class ImageKind { Unknown, Gif, Jpeg, Png };

// The kind named by the text after the last "." (exact case).
ImageKind imageKind(std::string_view url)
{
    const auto dot = url.rfind('.');
    if (dot == std::string_view::npos) return ImageKind::Unknown;
    const std::string_view suffix = url.substr(dot + 1);
    if (suffix == "gif" || suffix == "GIF") return ImageKind::Gif;
    if (suffix == "jpg" || suffix == "JPG" || suffix == "jpeg" || suffix == "JPEG") return ImageKind::Jpeg;
    if (suffix == "png" || suffix == "PNG") return ImageKind::Png;
    return ImageKind::Unknown;
}

// The whole file, up to the media limit (a longer file reads as a truncated one).
std::vector<unsigned char> readFile(std::FILE* file)
{
    std::vector<unsigned char> bytes;
    constexpr std::size_t kChunk = 8192;
    while (bytes.size() < kMaxMediaBytes) {
        // The buffer grows by a chunk before each read and is cut back to what arrived: a
        // 10000-byte file gives 8192 bytes, then 1808, and that short count ends the loop.
        const std::size_t have = bytes.size();
        bytes.resize(have + kChunk);
        const std::size_t got = std::fread(bytes.data() + have, 1, kChunk, file);
        bytes.resize(have + got);
        if (got < kChunk) break;
    }
    return bytes;
}

}  // namespace

MediaImage::MediaImage() = default;

MediaImage::MediaImage(const char* url, const Doc* base)
{
    if (url) loadImage(url, base);
}

MediaImage::~MediaImage() = default;

void MediaImage::clear()
{
    document_.reset();
    width_ = height_ = components_ = 0;
    frames_.clear();
}

const char* MediaImage::url() const
{
    return document_ ? document_->urlText() : nullptr;
}

const unsigned char* MediaImage::frameAt(int index) const
{
    // The sign is tested before the cast to size_t, where -1 would become a huge index. With no
    // frames loaded, index 0 fails too, which is how pixels() gives null.
    if (index < 0 || index >= frameCount()) return nullptr;
    return frames_[static_cast<std::size_t>(index)].data();
}

bool MediaImage::loadImage(const char* url, const Doc* base)
{
    clear();
    if (!url) return true;

    document_ = std::make_unique<Doc>(url, base);
    std::FILE* file = document_->fopen("rb");
    if (!file) return false;

    if (imageKind(url) == ImageKind::Gif) {
        GifImage image;
        // The result is not needed: an error leaves no frames and a true result may hold none
        // either, so the test on frames covers both.
        decodeGif(readFile(file), image);
        if (!image.frames.empty()) {
            width_ = image.width;
            height_ = image.height;
            components_ = image.components;
            frames_ = std::move(image.frames);
        }
    } else {
        systemServices->error("Error: unrecognized image file format (%s).\n", url);
    }
    if (frames_.empty()) systemServices->error("Error: unable to read image file (%s).\n", url);

    document_->closeFile();
    return !frames_.empty();
}

bool MediaImage::loadFirstImage(int count, const char* const* urls, const Doc* base)
{
    // Nulls must be skipped, because loadImage returns true for one and would end the search with
    // nothing loaded.
    for (int i = 0; i < count; ++i)
        if (urls[i] && loadImage(urls[i], base)) return true;
    return false;
}

bool MediaImage::loadFirstImage(const VrmlMFString& urls, const Doc* base)
{
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (urls.get(i) && loadImage(urls.get(i), base)) return true;
    return false;
}

}  // namespace orrery
