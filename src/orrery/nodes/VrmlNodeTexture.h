// Base of the three texture nodes (ImageTexture, PixelTexture, MovieTexture): the
// base url their urls are read against, the image queries, and the common rule for
// handing pixels to a viewer (sizes rounded down to powers of two).
#pragma once

#include "orrery/field/VrmlSFString.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNode.h"

#include <vector>

namespace orrery {

class VrmlNodeTexture : public VrmlNode {
public:
    explicit VrmlNodeTexture(VrmlScene* scene) : VrmlNode(scene) {}

    // Declares nothing: returns the given declaration unchanged.
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl) { return decl; }

    VrmlNodeTexture* asTexture() override { return this; }
    // Records the scene and the url the texture's urls are relative to.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;

    // Components per pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), 0 without image.
    virtual int componentCount() = 0;
    virtual int imageWidth() = 0;
    virtual int imageHeight() = 0;
    virtual int frameCount() = 0;
    // The pixel bytes, or null without image.
    virtual const unsigned char* pixelData() = 0;

    const VrmlSFString& baseUrl() const { return baseUrl_; }

    // The largest of 2, 4, ..., 256 not above the size; 0 for a size below 2.
    static int powerOfTwoSize(int size);

protected:
    VrmlNodeTexture(const VrmlNodeTexture& other) = default;

    // Pixels ready for a viewer texture.
    struct FittedPixels {
        int width = 0;
        int height = 0;
        // The scaled copy when the size had to change; empty when the original fits.
        std::vector<unsigned char> scaled;
    };
    // Rounds the size down to powers of two and, when that changes it, lets the
    // viewer scale a copy of the pixels. False when no texture can be made (no
    // pixels, too few bytes for the size, or a side below 2).
    static bool fitPixels(Viewer* viewer, int width, int height, int components,
                          const unsigned char* pixels, std::size_t byteCount, FittedPixels& fitted);

    VrmlSFString baseUrl_;
};

}  // namespace orrery
