// Arithmetic shared by the six interpolator nodes: finding the key segment of a
// fraction and blending the two key values around it.
#pragma once
#include <cstddef>

namespace orrery {

namespace interpolation {

// Where a fraction falls on a key list.
struct KeyPosition {
    enum Kind { None, Before, After, Between } kind = None;
    std::size_t index = 0;  // Between: the segment runs from key index to key index + 1
    float t = 0.0f;  // Between: position inside the segment, 0..1
};

// Below the first key gives Before, above the last gives After; otherwise the first
// segment with k[i] <= f <= k[i+1] gives Between. A single key that equals the fraction
// counts as Before (its value is the answer either way). A fraction that falls in no
// segment (unsorted keys, NaN) gives None, and the caller keeps its previous value.
KeyPosition locate(const float* keys, std::size_t count, float fraction);

// Whether the keys never decrease (the form VRML asks for).
bool keysSorted(const float* keys, std::size_t count);

// Finds the key segments of fractions that mostly increase, as a sampler walking through a
// cycle asks for them: from the last key found it steps forward, and a fraction behind it is
// found by binary search, so a walk over all keys costs their number once. The keys must
// never decrease; the answers are locate's.
class KeyCursor {
public:
    KeyCursor(const float* keys, std::size_t count) : keys_(keys), count_(count) {}
    KeyPosition locate(float fraction);
    // Keys looked at so far, for checks that the cost stays linear.
    std::size_t steps() const { return steps_; }

private:
    const float* keys_;
    std::size_t count_;
    std::size_t firstNotBelow_ = 0;  // of the last fraction found between keys
    std::size_t steps_ = 0;
};

// Component-wise linear blend of `width` floats.
void lerp(const float* a, const float* b, std::size_t width, float t, float* out);

// Two colours in HSV ready for a blend: a colour without saturation (black, white, a grey)
// has no hue of its own and takes the other's (both grey: hue 0), and one hue is moved by a
// turn where that makes the way round the hue circle the shorter one.
struct HsvPair {
    float h1, s1, v1, h2, s2, v2;
};
HsvPair hsvPair(const float* a, const float* b);

// Colour blend in HSV space, going the short way round the hue circle.
void blendColor(const float* a, const float* b, float t, float* out);

// Axis-angle blend: the second rotation is flipped to the first one's hemisphere and the
// angles are taken the short way round 2 pi; the axis is not renormalised.
void blendOrientation(const float* a, const float* b, float t, float* out);

// Spherical blend of two unit vectors (linear when they are parallel or opposite);
// the result is not renormalised.
void slerpNormal(const float* a, const float* b, float t, float* out);

}  // namespace interpolation

}  // namespace orrery
