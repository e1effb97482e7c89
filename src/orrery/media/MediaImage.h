// A still or multi-frame image loaded from the first readable url of a list.
// Only GIF files are decoded; names with JPEG or PNG extensions are refused.
#pragma once

#include <memory>
#include <vector>

namespace orrery {

class Doc;
class VrmlMFString;

class MediaImage {
public:
    MediaImage();
    // Loads the url (relative to base) when it is not null.
    explicit MediaImage(const char* url, const Doc* base = nullptr);
    ~MediaImage();
    MediaImage(const MediaImage&) = delete;
    MediaImage& operator=(const MediaImage&) = delete;

    // Drops what was loaded, then reads the url relative to base. A null url gives
    // true with nothing loaded; otherwise the result says whether pixels resulted.
    bool loadImage(const char* url, const Doc* base);
    // loadImage on each non-null url in order until one succeeds.
    bool loadFirstImage(int count, const char* const* urls, const Doc* base);
    bool loadFirstImage(const VrmlMFString& urls, const Doc* base);

    // The url of the document last tried, or null.
    const char* url() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int nComponents() const { return components_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    // The first frame: width x height pixels from the top row down, nComponents bytes
    // each. Null when nothing is loaded.
    const unsigned char* pixels() const { return frameAt(0); }
    // The frame at that index, or null when the index is not below frameCount.
    const unsigned char* frameAt(int index) const;

private:
    void clear();

    std::unique_ptr<Doc> document_;
    int width_ = 0;
    int height_ = 0;
    int components_ = 0;
    std::vector<std::vector<unsigned char>> frames_;
};

}  // namespace orrery
