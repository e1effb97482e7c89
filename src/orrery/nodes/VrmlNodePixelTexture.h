// The "PixelTexture" node: a texture whose pixels are given in the file.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFImage.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeTexture.h"

namespace orrery {

class VrmlNodePixelTexture : public VrmlNodeOf<VrmlNodePixelTexture, VrmlNodeTexture> {
public:
    static constexpr const char* kTypeName = "PixelTexture";

    explicit VrmlNodePixelTexture(VrmlScene* scene = nullptr);

    VrmlNodePixelTexture* asPixelTexture() override { return this; }
    // Makes the viewer texture once; an image whose sides are not powers of two
    // (up to 256) is scaled in place first.
    void render(Viewer* viewer) override;

    int componentCount() override { return image_.nComponents(); }
    int imageWidth() override { return image_.width(); }
    int imageHeight() override { return image_.height(); }
    int frameCount() override { return 0; }
    const unsigned char* pixelData() override { return image_.pixels(); }

    virtual bool getRepeatS() const { return repeatS_.get(); }
    virtual bool getRepeatT() const { return repeatT_.get(); }
    const VrmlSFImage& getImage() const { return image_; }

protected:
    friend VrmlNodeOf;
    // Copies the fields; the copy has no viewer texture.
    VrmlNodePixelTexture(const VrmlNodePixelTexture& other);

private:
    static const VrmlFieldTable& fieldTable();
    // printFields rule for image: sizes and components above 0 and pixels held.
    static bool isEmptyImage(const VrmlField& value);

    VrmlSFImage image_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    Viewer::TextureObject textureHandle_ = 0;
};

}  // namespace orrery
