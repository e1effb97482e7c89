/*
 * Prepares texture pixels for a viewer and records where a texture belongs. fitPixels first checks
 * that the bytes cover the stated size, then rounds each side down on its own, and has the viewer
 * scale a copy only when a side changed.
 */
#include "orrery/nodes/VrmlNodeTexture.h"

#include <cstddef>

namespace orrery {

void VrmlNodeTexture::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    scene_ = scene;
    baseUrl_.set(relativeUrl);
}

int VrmlNodeTexture::powerOfTwoSize(int size)
{
    if (size < 2) return 0;
    // A size of 100 climbs to 64 and stops, since 128 would be above it; 1000 stops at 256.
    int fitted = 2;
    while (fitted < 256 && fitted * 2 <= size) fitted *= 2;
    return fitted;
}

bool VrmlNodeTexture::fitPixels(Viewer* viewer, int width, int height, int components,
                                const unsigned char* pixels, std::size_t byteCount,
                                FittedPixels& fitted)
{
    if (!pixels || width <= 0 || height <= 0 || components <= 0) return false;
    // Widened before multiplying, because 30000 x 30000 x 4 would overflow an int.
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
        * static_cast<std::size_t>(components);
    if (byteCount < needed) return false;

    fitted.width = powerOfTwoSize(width);
    fitted.height = powerOfTwoSize(height);
    fitted.scaled.clear();
    if (fitted.width == 0 || fitted.height == 0) return false;
    if (fitted.width != width || fitted.height != height) {
        // The new size is never larger, so the copy has room for the scaled pixels.
        fitted.scaled.assign(pixels, pixels + needed);
        viewer->scaleTexture(width, height, fitted.width, fitted.height, components,
                             fitted.scaled.data());
        // Scaling works in place, so the tail is cut off: 100 x 50 x 3 shrinks from 15000 bytes to
        // 64 x 32 x 3 = 6144.
        fitted.scaled.resize(static_cast<std::size_t>(fitted.width)
                             * static_cast<std::size_t>(fitted.height)
                             * static_cast<std::size_t>(components));
    }
    return true;
}

}  // namespace orrery
