// A single image: width, height, components per pixel (1 to 4) and the pixel bytes, pixel
// after pixel in reading order, the first byte of a pixel being its most significant.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlSFImage : public VrmlField {
public:
    // Adopts the pixel bytes (move them in: no copy is made). They should number
    // width x height x components; print never reads past the bytes actually held.
    explicit VrmlSFImage(int32_t width = 0, int32_t height = 0, int32_t components = 0,
                         std::vector<unsigned char> pixels = {})
        : width_(width), height_(height), components_(components), pixels_(std::move(pixels))
    {
    }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t nComponents() const { return components_; }
    // The pixel bytes, or nullptr when there are none.
    const unsigned char* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t byteCount() const { return pixels_.size(); }

    void set(int32_t width, int32_t height, int32_t components, std::vector<unsigned char> pixels)
    {
        width_ = width;
        height_ = height;
        components_ = components;
        pixels_ = std::move(pixels);
    }

    VrmlSFImage* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFImage* asSFImage() const override { return this; }
    VrmlSFImage* asSFImage() override { return this; }

private:
    int32_t width_;
    int32_t height_;
    int32_t components_;
    std::vector<unsigned char> pixels_;
};

}  // namespace orrery
