/*
 * Finds where a fraction falls on a list of keys and mixes the two values around that point. A
 * caller gets a KeyPosition from locate or a KeyCursor, then for Between passes the values at
 * index and index + 1, with t, to the blend that suits their type. The blends keep no state and do
 * not clamp t; only KeyCursor remembers anything from one call to the next.
 */
#include "orrery/nodes/InterpolationMath.h"

#include "orrery/field/VrmlSFColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orrery {

namespace interpolation {

KeyPosition locate(const float* keys, std::size_t count, float fraction)
{
    KeyPosition where;
    if (count == 0) return where;
    if (fraction < keys[0] || (count == 1 && fraction == keys[0])) {
        where.kind = KeyPosition::Before;
        return where;
    }
    // The test is strict, so a fraction equal to the last of several keys is still Between, with t
    // = 1 when the last segment holds it.
    if (fraction > keys[count - 1]) {
        where.kind = KeyPosition::After;
        return where;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Both ends count and the earlier segment wins: with keys 0, 0.5, 1 the fraction 0.5 gives
        // index 0 and t = 1, not index 1 and t = 0.
        if (keys[i] <= fraction && fraction <= keys[i + 1]) {
            where.kind = KeyPosition::Between;
            where.index = i;
            const float span = keys[i + 1] - keys[i];
            // A segment of zero length is met only when the fraction sits on it; take its first value.
            where.t = span > 0.0f ? (fraction - keys[i]) / span : 0.0f;
            return where;
        }
    }
    return where;
}

bool keysSorted(const float* keys, std::size_t count)
{
    // Writing i + 1 < count avoids unsigned wraparound for an empty list. The negated test also
    // rejects a NaN beside another key.
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (!(keys[i] <= keys[i + 1])) return false;
    return true;
}

KeyPosition KeyCursor::locate(float fraction)
{
    KeyPosition where;
    if (count_ == 0) return where;
    if (fraction < keys_[0] || (count_ == 1 && fraction == keys_[0])) {
        where.kind = KeyPosition::Before;
        return where;
    }
    if (fraction > keys_[count_ - 1]) {
        where.kind = KeyPosition::After;
        return where;
    }
    // Without this exit the search would end at key 0 and report Between with a NaN t.
    if (!(fraction == fraction)) return where;  // NaN falls on no segment
    // The first key not below the fraction ends the first segment that holds it. It lies at
    // or after the previous one when the key before that is below the fraction.
    std::size_t j = firstNotBelow_;
    // With keys 0, 0.25, 0.5, 1 and index 2 remembered, 0.6 steps on to index 3, while 0.1 lies
    // behind and goes to the binary search.
    if (j > 0 && keys_[j - 1] < fraction) {
        while (j < count_ && keys_[j] < fraction) {
            ++j;
            ++steps_;
        }
    } else {
        std::size_t low = 0, high = count_;  // keys_[high] >= fraction holds for high = count_ - 1 already
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            ++steps_;
            if (keys_[mid] < fraction)
                low = mid + 1;
            else
                high = mid;
        }
        j = low;
    }
    // The fraction is not above the last key, so j is a valid index. It is 0 only when the
    // fraction equals the first key, and the segment then starts there.
    firstNotBelow_ = j;
    where.kind = KeyPosition::Between;
    where.index = j == 0 ? 0 : j - 1;
    const float span = keys_[where.index + 1] - keys_[where.index];
    where.t = span > 0.0f ? (fraction - keys_[where.index]) / span : 0.0f;
    return where;
}

void lerp(const float* a, const float* b, std::size_t width, float t, float* out)
{
    for (std::size_t c = 0; c < width; ++c)
        out[c] = a[c] + t * (b[c] - a[c]);
}

HsvPair hsvPair(const float* a, const float* b)
{
    HsvPair p;
    VrmlSFColor::rgbToHsv(a[0], a[1], a[2], p.h1, p.s1, p.v1);
    VrmlSFColor::rgbToHsv(b[0], b[1], b[2], p.h2, p.s2, p.v2);
    if (!(p.s1 > 0.0f) && !(p.s2 > 0.0f)) {
        p.h1 = p.h2 = 0.0f;
    } else if (!(p.s1 > 0.0f)) {
        p.h1 = p.h2;
    } else if (!(p.s2 > 0.0f)) {
        p.h2 = p.h1;
    }
    // Hues 350 and 10 become 350 and 370, so the halfway hue is 360, which blendColor folds back
    // to 0. Callers must expect hues above 360.
    if (std::fabs(p.h1 - p.h2) > 180.0f) {
        if (p.h1 < p.h2)
            p.h1 += 360.0f;
        else
            p.h2 += 360.0f;
    }
    return p;
}

void blendColor(const float* a, const float* b, float t, float* out)
{
    const HsvPair p = hsvPair(a, b);
    float h = p.h1 + t * (p.h2 - p.h1);
    const float s = p.s1 + t * (p.s2 - p.s1);
    const float v = p.v1 + t * (p.v2 - p.v1);
    if (h >= 360.0f)
        h -= 360.0f;
    else if (h < 0.0f)
        h += 360.0f;
    VrmlSFColor::hsvToRgb(h, s, v, out[0], out[1], out[2]);
}

void blendOrientation(const float* a, const float* b, float t, float* out)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kTwoPi = 2.0f * kPi;

    float second[4] = {b[0], b[1], b[2], b[3]};
    // Negating both axis and angle leaves a rotation unchanged, so this only picks the form whose
    // axis lies nearer the first one and keeps opposed axes from cancelling.
    if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] < 0.0f) {
        for (float& component : second)
            component = -component;
    }
    float angle1 = a[3];
    float angle2 = second[3];
    if (std::fabs(angle2 - angle1) > kPi) {
        if (angle1 > angle2)
            angle2 += kTwoPi;
        else
            angle1 += kTwoPi;
    }
    for (int c = 0; c < 3; ++c)
        out[c] = a[c] + t * (second[c] - a[c]);
    float angle = angle1 + t * (angle2 - angle1);
    // Bring the angle back into [0, 2 pi); fmod keeps this a single step for any input.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    if (angle >= kTwoPi) angle -= kTwoPi;  // -tiny + 2 pi can round up to 2 pi
    out[3] = angle;
}

void slerpNormal(const float* a, const float* b, float t, float* out)
{
    const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
    double wa = 1.0 - t;
    double wb = t;
    // Near 1 or -1 the sine approaches zero and the division would fail, so the linear weights
    // stay. At a right angle with t = 0.5 both weights are about 0.707, which keeps unit length.
    if (std::fabs(d - 1.0) > 1e-7 && std::fabs(d + 1.0) > 1e-7) {
        const double omega = std::acos(d);
        const double sinOmega = std::sin(omega);
        wa = std::sin((1.0 - t) * omega) / sinOmega;
        wb = std::sin(t * omega) / sinOmega;
    }
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(wa * a[c] + wb * b[c]);
}

}  // namespace interpolation

}  // namespace orrery
