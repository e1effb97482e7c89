/*
 * Copies an image and prints it as three header numbers, then one decimal number per pixel, each
 * followed by a space.
 */
#include "orrery/field/VrmlSFImage.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFImage* VrmlSFImage::clone() const { return new VrmlSFImage(*this); }
VrmlFieldType VrmlSFImage::type() const { return SFIMAGE; }

std::ostream& VrmlSFImage::print(std::ostream& out) const
{
    writeNumber(out, width_) << ' ';
    writeNumber(out, height_) << ' ';
    writeNumber(out, components_) << ' ';

    // width x height pixels, but never more than the bytes held allow.
    const size_t components = components_ > 0 ? static_cast<size_t>(components_) : 0;
    // Leaving here also keeps the division below from having a zero divisor.
    if (components == 0 || width_ <= 0 || height_ <= 0) return out;
    const uint64_t declared = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    const size_t pixelCount =
        static_cast<size_t>(std::min<uint64_t>(declared, pixels_.size() / components));

    const unsigned char* byte = pixels_.data();
    char buf[kNumberTextMax];
    for (size_t i = 0; i < pixelCount; ++i) {
        uint32_t pixel = 0;
        // Bytes 1, 2, 3 of a three-component pixel give 1 * 65536 + 2 * 256 + 3 = 66051.
        for (size_t c = 0; c < components; ++c) pixel = (pixel << 8) | *byte++;
        char* end = std::to_chars(buf, buf + sizeof buf, pixel).ptr;
        *end++ = ' ';
        out.write(buf, end - buf);
    }
    return out;
}

}  // namespace orrery
