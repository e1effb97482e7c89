#include "writer/AnimationSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "orrery/field/Fields.h"
#include "orrery/nodes/InterpolationMath.h"
#include "orrery/nodes/Interpolators.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "writer/FixedDecimal.h"
#include "writer/RotationLine.h"

namespace vr2tarn {
using namespace orrery;

namespace {

constexpr double kPi = std::numbers::pi;

// The interpolator's keys and values as plain arrays; `width` floats per value.
struct KeyTable {
    const float* keys = nullptr;
    std::size_t count = 0;
    const float* values = nullptr;
    std::size_t width = 0;

    const float* value(std::size_t i) const { return values + i * width; }
};

KeyTable keyTable(VrmlNode& interpolator)
{
    if (auto* p = interpolator.asPositionInt()) return {p->getKey().get(), p->getKey().size(), p->getKeyValue().get(), 3};
    if (auto* o = interpolator.asOrientationInt())
        return {o->getKey().get(), o->getKey().size(), o->getKeyValue().get(), 4};
    if (auto* c = asColorInterpolator(&interpolator)) return {c->getKey().get(), c->getKey().size(), c->getKeyValue().get(), 3};
    if (auto* s = interpolator.asScalarInt()) return {s->getKey().get(), s->getKey().size(), s->getKeyValue().get(), 1};
    return {};
}

// The time as the scene file prints it: "%f" read back.
double asWritten(double time)
{
    char text[kFixedTextMax + 1];
    char* end = formatFixed(text, time);
    *end = '\0';
    return std::strtod(text, nullptr);
}

// ---- Sample times -------------------------------------------------------------------------

struct Cycle {
    double start;     // seconds
    double interval;  // seconds, > 0
};

// Fractions of the hue-sector crossings of a colour blend (the HSV hexagon bends every 60
// degrees of hue), found with the same hue rule as the colour blend itself.
void addHueCrossings(const KeyTable& table, std::vector<double>& fractions)
{
    for (std::size_t i = 0; i + 1 < table.count; ++i) {
        const float k0 = table.keys[i], k1 = table.keys[i + 1];
        if (!(k1 > k0)) continue;
        float h1, s1, v1, h2, s2, v2;
        const float* a = table.value(i);
        const float* b = table.value(i + 1);
        VrmlSFColor::rgbToHsv(a[0], a[1], a[2], h1, s1, v1);
        VrmlSFColor::rgbToHsv(b[0], b[1], b[2], h2, s2, v2);
        if (std::fabs(h1 - h2) > 180.0f) (h1 < h2 ? h1 : h2) += 360.0f;
        if (!std::isfinite(h1) || !std::isfinite(h2) || h1 == h2) continue;
        const double low = std::min(h1, h2), high = std::max(h1, h2);
        for (double sector = std::floor(low / 60.0) + 1.0; sector * 60.0 < high; sector += 1.0) {
            const double t = (sector * 60.0 - h1) / (double(h2) - h1);
            fractions.push_back(k0 + t * (double(k1) - k0));
        }
    }
}

// Written times of the keys, increasing and distinct, with the fraction each stands for.
struct SampleTime {
    double time;
    double fraction;
};

std::vector<SampleTime> sampleTimes(const Cycle& cycle, std::vector<double> fractions, const AnimationTimeUnit& unit)
{
    std::vector<double> times;
    auto addFraction = [&](double f) {
        if (f >= 0.0 && f <= 1.0) times.push_back((cycle.start + f * cycle.interval) * unit.unitsPerSecond);
    };
    addFraction(0.0);
    addFraction(1.0);
    for (double f : fractions) addFraction(f);

    // Sample steps strictly inside the cycle, at whole multiples of the step (every frame).
    const double rate = unit.samplesPerSecond;
    const double first = std::floor(cycle.start * rate) + 1.0;
    const double last = std::ceil((cycle.start + cycle.interval) * rate) - 1.0;
    if (last >= first && std::isfinite(last - first)) {
        // Counted with an integer: far from time zero, n + 1 may equal n in double precision.
        const double steps = last - first + 1.0;
        const double stride = std::max(1.0, std::ceil(steps / kMaxSampleSteps));
        const long long count = static_cast<long long>(std::floor((steps - 1.0) / stride)) + 1;
        for (long long i = 0; i < count; ++i)
            times.push_back((first + static_cast<double>(i) * stride) / rate * unit.unitsPerSecond);
    }

    for (double& time : times) time = asWritten(time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::vector<SampleTime> result;
    result.reserve(times.size());
    for (double time : times) {
        // The fraction at the written time, so that every key is exact where it stands.
        double fraction = (time / unit.unitsPerSecond - cycle.start) / cycle.interval;
        result.push_back({time, std::clamp(fraction, 0.0, 1.0)});
    }
    // The last key is the end of the cycle, also when the whole cycle is shorter than the
    // time resolution and falls on one written time: the state the world keeps afterwards.
    if (!result.empty()) result.back().fraction = 1.0;
    return result;
}

// ---- Values -------------------------------------------------------------------------------

// The interpolator's own blend of its key values at a fraction, into `out` (width floats).
// False when the fraction falls on no key segment (unsorted keys): the caller keeps the
// previous value, as the interpolator would.
template <typename Blend>
bool blendAt(const KeyTable& table, double fraction, float* out, Blend blend)
{
    const interpolation::KeyPosition where =
        interpolation::locate(table.keys, table.count, static_cast<float>(fraction));
    switch (where.kind) {
    case interpolation::KeyPosition::Before: std::copy_n(table.value(0), table.width, out); return true;
    case interpolation::KeyPosition::After: std::copy_n(table.value(table.count - 1), table.width, out); return true;
    case interpolation::KeyPosition::Between: blend(table.value(where.index), table.value(where.index + 1), where.t, out); return true;
    case interpolation::KeyPosition::None: break;
    }
    return false;
}

struct Quaternion {
    double x, y, z, w;
};

Quaternion fromAxisAngle(const float* rotation)
{
    const double length = std::sqrt(double(rotation[0]) * rotation[0] + double(rotation[1]) * rotation[1] +
                                    double(rotation[2]) * rotation[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return {0, 0, 0, 1};
    const double half = 0.5 * rotation[3];
    const double s = std::sin(half) / length;
    return {rotation[0] * s, rotation[1] * s, rotation[2] * s, std::cos(half)};
}

// Spherical linear interpolation along the shorter arc. Two orientations a half-turn apart
// have no shorter arc; rounding must not pick the way for them, so only a clearly negative
// dot product reverses the second one.
Quaternion slerp(Quaternion a, Quaternion b, double t)
{
    double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < -1e-6) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa = 1.0 - t, wb = t;
    if (d < 1.0 - 1e-12) {
        const double omega = std::acos(std::min(d, 1.0));
        const double sinOmega = std::sin(omega);
        wa = std::sin((1.0 - t) * omega) / sinOmega;
        wb = std::sin(t * omega) / sinOmega;
    }
    Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0.0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return q;
}

// The angle nearest to `previous` that differs from `angle` by whole turns.
double unwrapNear(double angle, double previous)
{
    return angle - 2.0 * kPi * std::round((angle - previous) / (2.0 * kPi));
}

// The transform rotation code's angles for a quaternion, as the triple (of the two equal
// rotations that the code's angles allow) nearest to the previous key, each angle within
// half a turn of its predecessor. Without this the angles would jump by whole or half
// turns where the rotation passes the code's ranges, and keys between would spin.
std::array<double, 3> eulerNear(const Quaternion& q, const std::array<double, 3>* previous)
{
    const double vectorLength = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    float axis[3] = {0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    if (vectorLength > 1e-12) {
        axis[0] = static_cast<float>(q.x / vectorLength);
        axis[1] = static_cast<float>(q.y / vectorLength);
        axis[2] = static_cast<float>(q.z / vectorLength);
        angle = static_cast<float>(2.0 * std::atan2(vectorLength, q.w));
    }
    const EulerAngles euler = eulerFromAxisAngle(axis[0], axis[1], axis[2], angle);
    const std::array<double, 3> code{euler.rx, euler.ry, euler.rz};
    if (previous == nullptr) return code;
    // Ry(ry) Rz(rz) Rx(rx) = Ry(ry + pi) Rz(pi - rz) Rx(rx + pi).
    const std::array<double, 3> other{code[0] + kPi, code[1] + kPi, kPi - code[2]};
    std::array<double, 3> best{};
    double bestDistance = 0.0;
    for (const auto* candidate : {&code, &other}) {
        std::array<double, 3> unwrapped{};
        double distance = 0.0;
        for (int c = 0; c < 3; ++c) {
            unwrapped[c] = unwrapNear((*candidate)[c], (*previous)[c]);
            distance += std::fabs(unwrapped[c] - (*previous)[c]);
        }
        if (candidate == &code || distance < bestDistance) {
            best = unwrapped;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

AnimationTimeUnit animationTimeUnit(std::string_view word)
{
    struct Entry {
        std::string_view word;
        double unitsPerSecond;
        bool frames;
    };
    static constexpr Entry kUnits[] = {
        {"film", 24, true},      {"game", 15, true},   {"pal", 25, true},         {"ntsc", 30, true},
        {"show", 48, true},      {"palf", 50, true},   {"ntscf", 60, true},       {"millisec", 1000, false},
        {"sec", 1, false},       {"min", 1.0 / 60, false}, {"hour", 1.0 / 3600, false},
    };
    for (const Entry& entry : kUnits) {
        if (entry.word == word) return {entry.unitsPerSecond, entry.frames ? entry.unitsPerSecond : 24.0};
    }
    return {};
}

std::vector<AnimationKey> sampleAnimation(const AnimationChain& chain, const AnimationTimeUnit& unit)
{
    std::vector<AnimationKey> keys;
    if (chain.sensor == nullptr || chain.interpolator == nullptr) return keys;
    const KeyTable table = keyTable(*chain.interpolator);
    if (table.count == 0) return keys;

    std::vector<double> fractions(table.keys, table.keys + table.count);
    if (table.width == 3 && asColorInterpolator(chain.interpolator) != nullptr) addHueCrossings(table, fractions);
    const Cycle cycle{chain.sensor->getStartTime(), chain.sensor->getCycleInterval()};
    const std::vector<SampleTime> times = sampleTimes(cycle, std::move(fractions), unit);

    keys.reserve(times.size());
    float value[4] = {};
    std::copy_n(table.value(0), table.width, value);
    for (const SampleTime& at : times) {
        AnimationKey key;
        key.time = at.time;
        switch (chain.field) {
        case AnimatedField::Translation:
        case AnimatedField::Scale:
            blendAt(table, at.fraction, value, [](const float* a, const float* b, float t, float* out) {
                interpolation::lerp(a, b, 3, t, out);
            });
            key.value = {value[0], value[1], value[2]};
            break;
        case AnimatedField::DiffuseColor:
        case AnimatedField::EmissiveColor: {
            blendAt(table, at.fraction, value, interpolation::blendColor);
            // The shader's colour times its fixed diffuse factor 0.8 is the VRML diffuse colour.
            const double scale = chain.field == AnimatedField::DiffuseColor ? 1.0 / 0.8 : 1.0;
            key.value = {value[0] * scale, value[1] * scale, value[2] * scale};
            break;
        }
        case AnimatedField::Transparency:
            blendAt(table, at.fraction, value, [](const float* a, const float* b, float t, float* out) {
                interpolation::lerp(a, b, 1, t, out);
            });
            key.value = {value[0], value[0], value[0]};
            break;
        case AnimatedField::Rotation: {
            Quaternion q{0, 0, 0, 1};
            const interpolation::KeyPosition where =
                interpolation::locate(table.keys, table.count, static_cast<float>(at.fraction));
            if (where.kind == interpolation::KeyPosition::Before) {
                q = fromAxisAngle(table.value(0));
            } else if (where.kind == interpolation::KeyPosition::After) {
                q = fromAxisAngle(table.value(table.count - 1));
            } else if (where.kind == interpolation::KeyPosition::Between) {
                q = slerp(fromAxisAngle(table.value(where.index)), fromAxisAngle(table.value(where.index + 1)), where.t);
            } else if (!keys.empty()) {
                key.value = keys.back().value;
                break;
            }
            key.value = eulerNear(q, keys.empty() ? nullptr : &keys.back().value);
            break;
        }
        }
        keys.push_back(key);
    }
    return keys;
}

}  // namespace vr2tarn
