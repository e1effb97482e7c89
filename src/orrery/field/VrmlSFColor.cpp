/*
 * Copies and prints a colour, and converts between RGB and HSV. The conversions are static and
 * touch no stored colour: they take plain values and write their results through reference
 * parameters.
 */
#include "orrery/field/VrmlSFColor.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFColor* VrmlSFColor::clone() const { return new VrmlSFColor(*this); }
VrmlFieldType VrmlSFColor::type() const { return SFCOLOR; }

std::ostream& VrmlSFColor::print(std::ostream& out) const
{
    for (int i = 0; i < 3; ++i) {
        if (i > 0) out.put(' ');
        writeNumber(out, rgb_[i]);
    }
    return out;
}

void VrmlSFColor::hsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    // A grey needs no hue, so h is ignored here, whatever it holds.
    if (s == 0.0f) {
        r = g = b = v;
        return;
    }
    if (h >= 360.0f) h -= 360.0f;
    h /= 60.0f;
    // The sextant stays a float: a hue that is not finite or far out of range then simply
    // falls to the default case instead of an undefined float-to-int conversion.
    const float i = std::floor(h);
    // Hue 210 gives h = 3.5, so i = 3 and f = 0.5; with s = v = 1 the result is (0, 0.5, 1).
    const float f = h - i;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    if (i == 1.0f) {
        r = q, g = v, b = p;
    } else if (i == 2.0f) {
        r = p, g = v, b = t;
    } else if (i == 3.0f) {
        r = p, g = q, b = v;
    } else if (i == 4.0f) {
        r = t, g = p, b = v;
    } else if (i == 5.0f) {
        r = v, g = p, b = q;
    } else {
        r = v, g = t, b = p;
    }
}

void VrmlSFColor::rgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    const float maxValue = std::max({r, g, b});
    const float minValue = std::min({r, g, b});
    h = 0.0f;
    v = maxValue;
    // Black leaves before the division by maxValue, with hue and saturation 0.
    if (!(maxValue > 0.0f)) {
        s = 0.0f;
        return;
    }
    s = (maxValue - minValue) / maxValue;
    if (s == 0.0f) return;

    const float d = maxValue - minValue;
    const float rc = (maxValue - r) / d;
    const float gc = (maxValue - g) / d;
    const float bc = (maxValue - b) / d;
    if (r == maxValue)
        h = bc - gc;
    else if (g == maxValue)
        h = 2.0f + rc - bc;
    else if (b == maxValue)
        h = 4.0f + gc - rc;
    h *= 60.0f;
    // Colour (1, 0, 0.5) gives -0.5, then -30 degrees, which becomes 330.
    if (h < 0.0f) h += 360.0f;
}

}  // namespace orrery
