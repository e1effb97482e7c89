// A single RGB colour (components in 0..1), with the HSV conversions the colour
// interpolator needs.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlSFColor : public VrmlField {
public:
    explicit VrmlSFColor(float r = 0.0f, float g = 0.0f, float b = 0.0f) : rgb_{r, g, b} {}

    float r() const { return rgb_[0]; }
    float g() const { return rgb_[1]; }
    float b() const { return rgb_[2]; }
    const float* get() const { return rgb_; }
    float* get() { return rgb_; }
    void set(float r, float g, float b)
    {
        rgb_[0] = r;
        rgb_[1] = g;
        rgb_[2] = b;
    }

    // Hue in degrees; saturation, value and the components in 0..1; single precision.
    static void hsvToRgb(float h, float s, float v, float& r, float& g, float& b);
    static void rgbToHsv(float r, float g, float b, float& h, float& s, float& v);

    VrmlSFColor* clone() const override;
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFColor* asSFColor() const override { return this; }
    VrmlSFColor* asSFColor() override { return this; }

private:
    float rgb_[3];
};

}  // namespace orrery
