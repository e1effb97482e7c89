/*
 * Loads the image named by the url list during render(), fits it to the viewer and inserts it as a
 * texture; later renders only refer to the stored handle. A changed mark makes render() drop image
 * and handle and start again. The size and pixel queries answer from the scaled copy if there is
 * one and otherwise from the loaded image, so those two must be replaced together.
 */
#include "orrery/nodes/VrmlNodeImageTexture.h"

#include "orrery/media/MediaImage.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/Doc.h"
#include "orrery/node/VrmlScene.h"

#include <cstring>
#include <sstream>
#include <utility>

namespace orrery {

const VrmlFieldTable& VrmlNodeImageTexture::fieldTable()
{
    using Self = VrmlNodeImageTexture;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
        vrmlField<&Self::repeatS_>("repeatS", R::exact(1)),
        vrmlField<&Self::repeatT_>("repeatT", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeImageTexture::VrmlNodeImageTexture(VrmlScene* scene) : VrmlNodeOf(scene) {}

VrmlNodeImageTexture::VrmlNodeImageTexture(const VrmlNodeImageTexture& other)
    : VrmlNodeOf(other), url_(other.url_), repeatS_(other.repeatS_), repeatT_(other.repeatT_)
{
}

VrmlNodeImageTexture::~VrmlNodeImageTexture() = default;

// The scaled copy has to go with the image, because the queries prefer it and would go on
// describing the old picture. The viewer handle stays, as only render() has the viewer needed to
// remove it.
void VrmlNodeImageTexture::discardImage()
{
    image_.reset();
    scaledPixels_.clear();
    scaledWidth_ = scaledHeight_ = 0;
}

void VrmlNodeImageTexture::setField(const char* fieldName, const VrmlField& value)
{
    if (fieldName && std::strcmp(fieldName, "url") == 0) discardImage();
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeTexture::setField(fieldName, value);
}

int VrmlNodeImageTexture::componentCount()
{
    return image_ ? image_->nComponents() : 0;
}

int VrmlNodeImageTexture::imageWidth()
{
    if (!scaledPixels_.empty()) return scaledWidth_;
    return image_ ? image_->width() : 0;
}

int VrmlNodeImageTexture::imageHeight()
{
    if (!scaledPixels_.empty()) return scaledHeight_;
    return image_ ? image_->height() : 0;
}

const unsigned char* VrmlNodeImageTexture::pixelData()
{
    if (!scaledPixels_.empty()) return scaledPixels_.data();
    return image_ ? image_->pixels() : nullptr;
}

void VrmlNodeImageTexture::render(Viewer* viewer)
{
    if (changed_) {
        discardImage();
        if (textureHandle_) viewer->removeTextureObject(textureHandle_);
        textureHandle_ = 0;
    }

    // image_ is set even when loading fails, so a bad url is tried and reported once and not on
    // every drawing.
    if (!image_ && url_.size() > 0) {
        // The node's own base url comes first, then the scene's, and null when there is neither.
        const char* relativeTo = baseUrl_.str().empty() ? (scene_ ? scene_->urlText() : nullptr)
                                                         : baseUrl_.get();
        const Doc base(relativeTo, nullptr);
        image_ = std::make_unique<MediaImage>();
        if (!image_->loadFirstImage(url_, &base))
            systemServices->errorText(
                (std::ostringstream() << "Error: couldn't read ImageTexture from URL " << url_ << "\n").str());
    }

    if (textureHandle_) {
        viewer->insertTextureReference(textureHandle_, componentCount());
    } else if (image_ && image_->pixels()) {
        const int components = image_->nComponents();
        // Widened before multiplying: 40000 x 30000 x 4 is 4,800,000,000, too large for a 32-bit
        // int.
        const std::size_t byteCount = static_cast<std::size_t>(image_->width())
            * static_cast<std::size_t>(image_->height()) * static_cast<std::size_t>(components);
        FittedPixels fitted;
        if (fitPixels(viewer, image_->width(), image_->height(), components, image_->pixels(),
                      byteCount, fitted)) {
            // Must be stored before insertTexture, whose arguments imageWidth(), imageHeight() and
            // pixelData() read these members.
            if (!fitted.scaled.empty()) {
                scaledWidth_ = fitted.width;
                scaledHeight_ = fitted.height;
                scaledPixels_ = std::move(fitted.scaled);
            }
            textureHandle_ = viewer->insertTexture(imageWidth(), imageHeight(), components,
                                                   repeatS_.get(), repeatT_.get(), pixelData());
        }
    }
    clearChanged();
}

}  // namespace orrery
