// HSV and RGB conversions used by colour interpolation.
#include <gtest/gtest.h>

#include <limits>

#include "orrery/field/VrmlSFColor.h"

using namespace orrery;

namespace {

struct ColorCase {
    float h, s, v;
    float r, g, b;
};

// Pairs that convert both ways.
const ColorCase kBothWays[] = {
    {0, 1, 1, 1, 0, 0},       {120, 1, 1, 0, 1, 0},       {240, 1, 1, 0, 0, 1},
    {60, 1, 1, 1, 1, 0},      {180, 1, 1, 0, 1, 1},       {300, 1, 1, 1, 0, 1},
    {0, 0, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0, 0, 0},  {30, 0.5f, 0.8f, 0.8f, 0.6f, 0.4f},
    {210, 0.75f, 0.4f, 0.1f, 0.25f, 0.4f},
};

TEST(FieldColorConversionTest, HsvToRgb)
{
    for (const ColorCase& c : kBothWays) {
        float r = -1, g = -1, b = -1;
        VrmlSFColor::hsvToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-6f) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
        EXPECT_NEAR(g, c.g, 1e-6f) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
        EXPECT_NEAR(b, c.b, 1e-6f) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
    }
}

TEST(FieldColorConversionTest, RgbToHsv)
{
    for (const ColorCase& c : kBothWays) {
        float h = -1, s = -1, v = -1;
        VrmlSFColor::rgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-4f) << "rgb " << c.r << ' ' << c.g << ' ' << c.b;
        EXPECT_NEAR(s, c.s, 1e-6f) << "rgb " << c.r << ' ' << c.g << ' ' << c.b;
        EXPECT_NEAR(v, c.v, 1e-6f) << "rgb " << c.r << ' ' << c.g << ' ' << c.b;
    }
}

TEST(FieldColorConversionTest, HueEdges)
{
    float r, g, b;
    // 360 wraps to red; a hue of 360 or more is brought down by one turn only.
    VrmlSFColor::hsvToRgb(360, 1, 1, r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 0.0f);
    // Beyond two turns the sextant is out of range and the first case's formula applies.
    VrmlSFColor::hsvToRgb(780, 1, 1, r, g, b);
    EXPECT_EQ(r, 1.0f);
    // A hue that is not a number must not upset the sextant choice.
    VrmlSFColor::hsvToRgb(std::numeric_limits<float>::quiet_NaN(), 1, 1, r, g, b);
    EXPECT_EQ(r, 1.0f);

    float h, s, v;
    VrmlSFColor::rgbToHsv(0, 0, 1, h, s, v);
    EXPECT_EQ(h, 240.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
