// The key cursor that animation sampling walks along: the same segments as the interpolators'
// own search, at a cost linear in the keys and fractions, and colour blends from greys.
#include "orrery/nodes/InterpolationMath.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

using namespace orrery;

namespace {

void expectSamePosition(const interpolation::KeyPosition& a, const interpolation::KeyPosition& b, float f)
{
    EXPECT_EQ(a.kind, b.kind) << f;
    if (a.kind == interpolation::KeyPosition::Between) {
        EXPECT_EQ(a.index, b.index) << f;
        EXPECT_FLOAT_EQ(a.t, b.t) << f;
    }
}

TEST(KeyCursor, FindsTheSegmentsLocateFinds)
{
    // Repeated keys (a jump), keys outside [0, 1], and fractions in order, out of order and on keys.
    const std::vector<float> keys = {-0.5f, 0.0f, 0.25f, 0.25f, 0.25f, 0.6f, 1.0f, 1.0f, 1.5f};
    std::vector<float> fractions = {-1.0f, -0.5f, 0.0f, 0.1f, 0.25f, 0.3f, 0.6f, 0.9f, 1.0f, 1.2f, 1.5f, 2.0f,
                                    0.25f, 0.0f, 0.7f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1.0f, 2.0f);
    for (int i = 0; i < 200; ++i) fractions.push_back(any(random));
    interpolation::KeyCursor cursor(keys.data(), keys.size());
    for (float f : fractions) expectSamePosition(cursor.locate(f), interpolation::locate(keys.data(), keys.size(), f), f);

    const float single = 0.5f;
    interpolation::KeyCursor one(&single, 1);
    for (float f : {0.0f, 0.5f, 1.0f}) expectSamePosition(one.locate(f), interpolation::locate(&single, 1, f), f);
}

// Keys looked at when walking `samples` increasing fractions over `count` even keys, twice
// (the second walk starts behind the first one's end, as every new cycle does).
std::size_t walkCost(std::size_t count, std::size_t samples)
{
    std::vector<float> keys(count);
    for (std::size_t i = 0; i < count; ++i) keys[i] = static_cast<float>(i) / static_cast<float>(count - 1);
    interpolation::KeyCursor cursor(keys.data(), keys.size());
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (std::size_t s = 0; s < samples; ++s) cursor.locate(static_cast<float>(s) / static_cast<float>(samples));
        for (float key : keys) cursor.locate(key);
    }
    return cursor.steps();
}

TEST(KeyCursor, CostGrowsLinearly)
{
    const std::size_t n = 20000;
    const std::size_t small = walkCost(n, n), large = walkCost(2 * n, 2 * n);
    EXPECT_GT(small, 0u);
    EXPECT_LE(large, 2 * small + 64) << small << " -> " << large;
    // The scan from the first key costs keys times fractions; the cursor a small multiple of their sum.
    EXPECT_LE(large, 8 * 4 * n);
}

TEST(ColorBlend, AGreyTakesTheOtherHue)
{
    struct Case {
        float a[3], b[3];
        float half[3];  // the blend at t = 0.5
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0.25f, 0.25f, 0.5f}},     // black to blue: no purple on the way
        {{1, 1, 1}, {0, 1, 0}, {0.5f, 1.0f, 0.5f}},       // white to green: no yellow
        {{0, 1, 0}, {0.5f, 0.5f, 0.5f}, {0.375f, 0.75f, 0.375f}},  // green to grey
        {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},       // both grey: a grey
    };
    for (const Case& c : cases) {
        float out[3];
        interpolation::blendColor(c.a, c.b, 0.5f, out);
        for (int k = 0; k < 3; ++k) { EXPECT_NEAR(out[k], c.half[k], 1e-6) << k; }
    }
}

}  // namespace
