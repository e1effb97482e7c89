// The "ImageTexture" node: a texture read from an image file named by its url
// list. The image is read on the first drawing and kept until the node changes.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeTexture.h"

#include <memory>
#include <vector>

namespace orrery {

class MediaImage;

class VrmlNodeImageTexture : public VrmlNodeOf<VrmlNodeImageTexture, VrmlNodeTexture> {
public:
    static constexpr const char* kTypeName = "ImageTexture";

    explicit VrmlNodeImageTexture(VrmlScene* scene = nullptr);
    ~VrmlNodeImageTexture() override;

    VrmlNodeImageTexture* asImageTexture() override { return this; }
    // Setting url (with a value of any type) first discards the loaded image.
    void setField(const char* fieldName, const VrmlField& value) override;
    // Loads the image when needed, then makes (or reuses) the viewer texture.
    void render(Viewer* viewer) override;

    // Of the loaded image (after scaling to powers of two), 0 / null without one.
    int componentCount() override;
    int imageWidth() override;
    int imageHeight() override;
    int frameCount() override { return 0; }
    const unsigned char* pixelData() override;

    virtual const VrmlMFString& getUrl() const { return url_; }
    virtual bool getRepeatS() const { return repeatS_.get(); }
    virtual bool getRepeatT() const { return repeatT_.get(); }

protected:
    friend VrmlNodeOf;
    // Copies the fields; the copy starts without image and viewer texture.
    VrmlNodeImageTexture(const VrmlNodeImageTexture& other);

private:
    static const VrmlFieldTable& fieldTable();
    void discardImage();

    VrmlMFString url_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    // Null until a load was tried; empty (no pixels) when that load failed.
    std::unique_ptr<MediaImage> image_;
    // The image rounded down to powers of two, when its size had to change.
    int scaledWidth_ = 0;
    int scaledHeight_ = 0;
    std::vector<unsigned char> scaledPixels_;
    Viewer::TextureObject textureHandle_ = 0;
};

}  // namespace orrery
