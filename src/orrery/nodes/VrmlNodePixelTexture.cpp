/*
 * Describes the pixel texture's fields and draws the image through the viewer, keeping the
 * viewer's handle so that later renders only refer to it. A changed node drops the handle, and its
 * pixels are fitted and inserted again. The changed flag is cleared last because render reads it
 * first.
 */
#include "orrery/nodes/VrmlNodePixelTexture.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>
#include <utility>

namespace orrery {

const VrmlFieldTable& VrmlNodePixelTexture::fieldTable()
{
    using Self = VrmlNodePixelTexture;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::image_>("image", R::custom(&isEmptyImage)),
        vrmlField<&Self::repeatS_>("repeatS", R::exact(1)),
        vrmlField<&Self::repeatT_>("repeatT", R::exact(1)),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"repeatS", "repeatT", "image"});
    return table;
}

bool VrmlNodePixelTexture::isEmptyImage(const VrmlField& value)
{
    // The pointer is used unchecked, so this rule may be attached only to an SFImage field.
    const VrmlSFImage& image = *value.asSFImage();
    return !(image.width() > 0 && image.height() > 0 && image.nComponents() > 0 && image.pixels());
}

VrmlNodePixelTexture::VrmlNodePixelTexture(VrmlScene* scene) : VrmlNodeOf(scene) {}

VrmlNodePixelTexture::VrmlNodePixelTexture(const VrmlNodePixelTexture& other)
    : VrmlNodeOf(other), image_(other.image_), repeatS_(other.repeatS_), repeatT_(other.repeatT_)
{
}

void VrmlNodePixelTexture::render(Viewer* viewer)
{
    // Without this step a changed image would go on being drawn as the old texture.
    if (changed_ && textureHandle_) {
        viewer->removeTextureObject(textureHandle_);
        textureHandle_ = 0;
    }
    if (textureHandle_) {
        viewer->insertTextureReference(textureHandle_, image_.nComponents());
    } else {
        FittedPixels fitted;
        // When fitting fails the handle stays 0, so the next render tries again.
        if (fitPixels(viewer, image_.width(), image_.height(), image_.nComponents(), image_.pixels(),
                      image_.byteCount(), fitted)) {
            // An empty buffer means that image_ is used as it stands.
            if (!fitted.scaled.empty())
                image_.set(fitted.width, fitted.height, image_.nComponents(), std::move(fitted.scaled));
            textureHandle_ = viewer->insertTexture(image_.width(), image_.height(),
                                                   image_.nComponents(), repeatS_.get(),
                                                   repeatT_.get(), image_.pixels());
        }
    }
    clearChanged();
}

}  // namespace orrery
