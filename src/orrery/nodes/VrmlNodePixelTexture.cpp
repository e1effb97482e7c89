#include "orrery/nodes/VrmlNodePixelTexture.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <ostream>
#include <utility>

const VrmlFieldTable& VrmlNodePixelTexture::fieldTable()
{
    using Self = VrmlNodePixelTexture;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::image_>("image", R::custom(&isEmptyImage)),
        vrmlField<&Self::repeatS_>("repeatS", R::exact(1)),
        vrmlField<&Self::repeatT_>("repeatT", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

bool VrmlNodePixelTexture::isEmptyImage(const VrmlField& value)
{
    const VrmlSFImage& image = *value.asSFImage();
    return !(image.width() > 0 && image.height() > 0 && image.nComponents() > 0 && image.pixels());
}

VrmlNodeDecl* VrmlNodePixelTexture::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "PixelTexture", &newInstance, &VrmlNodeTexture::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodePixelTexture::newInstance(VrmlScene* scene)
{
    return new VrmlNodePixelTexture(scene);
}

VrmlNodePixelTexture::VrmlNodePixelTexture(VrmlScene* scene) : VrmlNodeTexture(scene) {}

VrmlNodePixelTexture::VrmlNodePixelTexture(const VrmlNodePixelTexture& other)
    : VrmlNodeTexture(other), image_(other.image_), repeatS_(other.repeatS_), repeatT_(other.repeatT_)
{
}

VrmlNodeDecl* VrmlNodePixelTexture::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodePixelTexture::cloneSelf() const
{
    return new VrmlNodePixelTexture(*this);
}

void VrmlNodePixelTexture::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeTexture::setField(fieldName, value);
}

std::ostream& VrmlNodePixelTexture::printFields(std::ostream& out, int indent) const
{
    printFieldsInOrder(fieldTable(), *this, out, indent, {"repeatS", "repeatT", "image"});
    return out;
}

void VrmlNodePixelTexture::render(Viewer* viewer)
{
    if (changed_ && textureHandle_) {
        viewer->removeTextureObject(textureHandle_);
        textureHandle_ = 0;
    }
    if (textureHandle_) {
        viewer->insertTextureReference(textureHandle_, image_.nComponents());
    } else {
        FittedPixels fitted;
        if (fitPixels(viewer, image_.width(), image_.height(), image_.nComponents(), image_.pixels(),
                      image_.byteCount(), fitted)) {
            if (!fitted.scaled.empty())
                image_.set(fitted.width, fitted.height, image_.nComponents(), std::move(fitted.scaled));
            textureHandle_ = viewer->insertTexture(image_.width(), image_.height(),
                                                   image_.nComponents(), repeatS_.get(),
                                                   repeatT_.get(), image_.pixels());
        }
    }
    clearChanged();
}
