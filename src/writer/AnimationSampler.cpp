#include "writer/AnimationSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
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

// Fractions of the hue-sector crossings of a colour blend (the HSV hexagon bends every 60
// degrees of hue), found with the same hue rule as the colour blend itself.
void addHueCrossings(const KeyTable& table, std::vector<double>& fractions)
{
    for (std::size_t i = 0; i + 1 < table.count; ++i) {
        const float k0 = table.keys[i], k1 = table.keys[i + 1];
        if (!(k1 > k0)) continue;
        const interpolation::HsvPair p = interpolation::hsvPair(table.value(i), table.value(i + 1));
        const float h1 = p.h1, h2 = p.h2;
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

// One stretch of a run inside one cycle: from `from` to `to` (seconds), the fraction at
// `from` being `fromFraction`.
struct Stretch {
    double from, to, fromFraction;
};

// The smallest step between two written times.
constexpr double kWrittenStep = 1e-6;

// Appends the keys of one stretch: its ends, the key fractions inside it and the sample steps
// (whole multiples of `stride` steps) strictly inside it. A stretch that continues a cycle
// boundary (`afterBoundary`) starts one written step after it: the boundary itself sent 1.
void addStretchTimes(const Stretch& stretch, double interval, const std::vector<double>& fractions, double stride,
                     bool afterBoundary, const AnimationTimeUnit& unit, std::vector<SampleTime>& result)
{
    const double ups = unit.unitsPerSecond;
    std::vector<double> times;
    const double toFraction = stretch.fromFraction + (stretch.to - stretch.from) / interval;
    times.push_back(stretch.from * ups);
    times.push_back(stretch.to * ups);
    for (double f : fractions) {
        if (f >= stretch.fromFraction && f <= toFraction)
            times.push_back((stretch.from + (f - stretch.fromFraction) * interval) * ups);
    }
    const double rate = unit.samplesPerSecond;
    const double first = (std::floor(stretch.from * rate / stride) + 1.0) * stride;
    const double last = std::ceil(stretch.to * rate) - 1.0;
    if (last >= first && std::isfinite(last - first)) {
        // Counted with an integer: far from time zero, n + 1 may equal n in double precision.
        const long long count = static_cast<long long>(std::floor((last - first) / stride)) + 1;
        for (long long i = 0; i < count; ++i) times.push_back((first + static_cast<double>(i) * stride) / rate * ups);
    }
    for (double& time : times) time = asWritten(time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    const double fromWritten = times.front();
    const double previous = result.empty() ? -std::numeric_limits<double>::infinity() : result.back().time;
    if (afterBoundary) times.front() = asWritten(fromWritten + kWrittenStep);
    for (double time : times) {
        if (time <= previous || (!result.empty() && time <= result.back().time)) continue;
        // The fraction at the written time, so that every key is exact where it stands.
        const double fraction = stretch.fromFraction + (time / ups - stretch.from) / interval;
        result.push_back({time, std::clamp(fraction, stretch.fromFraction, toFraction)});
    }
    // The last key is the end of the stretch, also when the stretch is shorter than the time
    // resolution and falls on one written time: the state the world keeps afterwards.
    if (!result.empty()) result.back().fraction = toFraction;
}

// The keys of a run. `cycles` tells whether the curves repeat them for ever.
std::vector<SampleTime> sampleTimes(const TimeSensorRun& run, const std::vector<double>& fractions,
                                    const AnimationTimeUnit& unit, std::size_t keyCount, bool& cycles,
                                    bool& stopIgnored)
{
    const double interval = run.interval;
    double start = run.start;
    double end = run.end;
    cycles = false;
    stopIgnored = false;
    if (run.loop && std::isfinite(end)) {
        // A loop started before load shows from the cycle under way at load.
        if (start < 0.0 && end > 0.0) start += interval * std::floor(-start / interval);
        const double count = std::ceil((end - start) / interval);
        if (!(count <= kMaxWrittenCycles) || !(count * double(keyCount + 2) <= kMaxWrittenCycleKeys)) {
            stopIgnored = true;
            end = std::numeric_limits<double>::infinity();
        }
    }
    if (!std::isfinite(end)) {
        cycles = true;
        end = start + interval;
    }
    const double steps = (end - start) * unit.samplesPerSecond;
    const double stride = std::max(1.0, std::ceil(steps / kMaxSampleSteps));
    std::vector<SampleTime> result;
    const std::vector<double> noFractions;
    // A stretch shorter than rounding noise after the last whole cycle is no stretch.
    const double tail = interval * 1e-9;
    for (double from = start, cycle = 0.0; cycle == 0.0 || from < end - tail;
         cycle += 1.0, from = start + cycle * interval) {
        const Stretch stretch{from, std::min(from + interval, end), 0.0};
        addStretchTimes(stretch, interval, fractions, stride, cycle > 0.0, unit, result);
    }
    // The stop sends the fraction of its own time: a stop on a cycle boundary sends 1.
    if (!cycles && !result.empty())
        result.back().fraction = VrmlNodeTimeSensor::cycleFraction(end, start, interval);
    return result;
}

// ---- Values -------------------------------------------------------------------------------

// Finds key segments: by a cursor moving along the keys where they never decrease (VRML's
// form), by the interpolator's own scan otherwise.
struct KeyFinder {
    const KeyTable& table;
    bool sorted;
    mutable interpolation::KeyCursor cursor;

    explicit KeyFinder(const KeyTable& t)
        : table(t), sorted(interpolation::keysSorted(t.keys, t.count)), cursor(t.keys, t.count)
    {
    }
    interpolation::KeyPosition locate(double fraction) const
    {
        const float f = static_cast<float>(fraction);
        return sorted ? cursor.locate(f) : interpolation::locate(table.keys, table.count, f);
    }
};

// The position of a fraction inside its key segment, in double (a float position would
// round values off in the last written digit). The fraction is the float the TimeSensor
// sends, so that a key time gives the key's value exactly.
double segmentPosition(const KeyTable& table, const interpolation::KeyPosition& where, double fraction)
{
    const double k0 = table.keys[where.index], k1 = table.keys[where.index + 1];
    const double sent = static_cast<float>(fraction);
    return k1 > k0 ? std::clamp((sent - k0) / (k1 - k0), 0.0, 1.0) : 0.0;
}

// The interpolator's own blend of its key values at a fraction, into `out` (width values),
// computed in double so that keys near the ends of the float range do not overflow. False
// when the fraction falls on no key segment (unsorted keys): the caller keeps the previous
// value, as the interpolator would.
bool linearAt(const KeyFinder& finder, double fraction, double* out)
{
    const KeyTable& table = finder.table;
    const interpolation::KeyPosition where = finder.locate(fraction);
    switch (where.kind) {
    case interpolation::KeyPosition::Before: std::copy_n(table.value(0), table.width, out); return true;
    case interpolation::KeyPosition::After: std::copy_n(table.value(table.count - 1), table.width, out); return true;
    case interpolation::KeyPosition::Between: {
        const float* a = table.value(where.index);
        const float* b = table.value(where.index + 1);
        const double t = segmentPosition(table, where, fraction);
        for (std::size_t c = 0; c < table.width; ++c) out[c] = a[c] + t * (double(b[c]) - a[c]);
        return true;
    }
    case interpolation::KeyPosition::None: break;
    }
    return false;
}

bool colorAt(const KeyFinder& finder, double fraction, float* out)
{
    const KeyTable& table = finder.table;
    const interpolation::KeyPosition where = finder.locate(fraction);
    switch (where.kind) {
    case interpolation::KeyPosition::Before: std::copy_n(table.value(0), 3, out); return true;
    case interpolation::KeyPosition::After: std::copy_n(table.value(table.count - 1), 3, out); return true;
    case interpolation::KeyPosition::Between:
        interpolation::blendColor(table.value(where.index), table.value(where.index + 1), where.t, out);
        return true;
    case interpolation::KeyPosition::None: break;
    }
    return false;
}

// The float a field holds for a value computed in double: clamped to the float range
// (`clamped` notes it), then rounded as the field's own float is.
double clampToFloat(double value, bool& clamped)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax || value < -kMax) {
        clamped = true;
        value = std::clamp(value, -kMax, kMax);
    }
    return static_cast<float>(value);
}

Quaternion multiply(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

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

Quaternion quaternionFromMatrix(const RotationMatrix& r)
{
    const auto& m = r.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    if (trace > 0.0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        q = {(m[2][1] - m[1][2]) * s, (m[0][2] - m[2][0]) * s, (m[1][0] - m[0][1]) * s, 0.25 / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
        q = {0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
        q = {(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s};
    }
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0.0 ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : Quaternion{};
}

namespace {

// The written value of the target field for an interpolator value (`value`: the
// interpolator's own form) or, for rotations, a quaternion.
std::array<double, 3> fieldValue(AnimatedField field, const double* value, bool& clamped)
{
    switch (field) {
    case AnimatedField::Translation:
    case AnimatedField::Scale:
        return {clampToFloat(value[0], clamped), clampToFloat(value[1], clamped), clampToFloat(value[2], clamped)};
    case AnimatedField::DiffuseColor:
        // The shader's colour times its fixed diffuse factor 0.8 is the VRML diffuse colour.
        return {value[0] / 0.8, value[1] / 0.8, value[2] / 0.8};
    case AnimatedField::EmissiveColor: return {value[0], value[1], value[2]};
    case AnimatedField::Transparency: {
        const double v = clampToFloat(value[0], clamped);
        return {v, v, v};
    }
    case AnimatedField::Rotation: break;
    }
    return {};
}

}  // namespace

AnimationSamples sampleAnimation(const AnimationChain& chain, const AnimationTimeUnit& unit, const Quaternion* after)
{
    AnimationSamples samples;
    if (chain.sensor == nullptr || chain.interpolator == nullptr) return samples;
    const KeyTable table = keyTable(*chain.interpolator);
    if (table.count == 0) return samples;
    const KeyFinder finder(table);

    std::vector<double> fractions(table.keys, table.keys + table.count);
    if (table.width == 3 && asColorInterpolator(chain.interpolator) != nullptr) addHueCrossings(table, fractions);
    const TimeSensorRun run = chain.sensor->runFromLoad(chain.startDriven);
    const std::vector<SampleTime> times =
        sampleTimes(run, fractions, unit, table.count, samples.cycles, samples.stopIgnored);

    std::vector<AnimationKey>& keys = samples.keys;
    keys.reserve(times.size());
    double value[4] = {};
    std::copy_n(table.value(0), table.width, value);
    for (const SampleTime& at : times) {
        AnimationKey key;
        key.time = at.time;
        if (chain.field == AnimatedField::Rotation) {
            Quaternion q{0, 0, 0, 1};
            const interpolation::KeyPosition where = finder.locate(at.fraction);
            if (where.kind == interpolation::KeyPosition::Before) {
                q = fromAxisAngle(table.value(0));
            } else if (where.kind == interpolation::KeyPosition::After) {
                q = fromAxisAngle(table.value(table.count - 1));
            } else if (where.kind == interpolation::KeyPosition::Between) {
                q = slerp(fromAxisAngle(table.value(where.index)), fromAxisAngle(table.value(where.index + 1)),
                          segmentPosition(table, where, at.fraction));
            } else if (!keys.empty()) {
                key.value = keys.back().value;
                keys.push_back(key);
                continue;
            }
            if (after != nullptr) q = multiply(q, *after);
            key.value = eulerNear(q, keys.empty() ? nullptr : &keys.back().value);
        } else {
            if (chain.field == AnimatedField::DiffuseColor || chain.field == AnimatedField::EmissiveColor) {
                float rgb[3];
                if (colorAt(finder, at.fraction, rgb)) std::copy_n(rgb, 3, value);
            } else {
                linearAt(finder, at.fraction, value);
            }
            key.value = fieldValue(chain.field, value, samples.clamped);
        }
        keys.push_back(key);
    }
    return samples;
}

bool keyBeforeStart(const AnimationChain& chain, const float* ownValue, const Quaternion* after,
                    const AnimationKey& firstKey, AnimationKey& hold)
{
    if (chain.sensor == nullptr || ownValue == nullptr) return false;
    const TimeSensorRun run = chain.sensor->runFromLoad(chain.startDriven);
    if (run.idleAtLoad || !(run.start > 0.0)) return false;
    if (chain.field == AnimatedField::Rotation) {
        Quaternion q = fromAxisAngle(ownValue);
        if (after != nullptr) q = multiply(q, *after);
        hold.value = eulerNear(q, &firstKey.value);
    } else {
        const double value[3] = {ownValue[0], chain.field == AnimatedField::Transparency ? ownValue[0] : ownValue[1],
                                 chain.field == AnimatedField::Transparency ? ownValue[0] : ownValue[2]};
        bool clamped = false;
        hold.value = fieldValue(chain.field, value, clamped);
    }
    if (hold.value == firstKey.value) return false;
    hold.time = asWritten(firstKey.time - kWrittenStep);
    return hold.time < firstKey.time;
}

}  // namespace vr2tarn
