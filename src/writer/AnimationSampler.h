// Samples one animation chain over one cycle of its TimeSensor: the times at which a curve
// gets keys, in the scene file's time unit, and the target field's value at each of them
// computed by VRML97's interpolation (linear; spherical for orientations; in HSV space for
// colours).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "writer/AnimationChains.h"
#include "writer/RotationLine.h"

namespace vr2tarn {
using namespace orrery;

// The scene file's clock (`currentUnit -t`): units per second, and how many keys per second
// a curve gets between the interpolator's own keys (every frame of a frame unit, 24 per
// second for the clock units). A word the package does not know counts as film.
struct AnimationTimeUnit {
    double unitsPerSecond = 24.0;
    double samplesPerSecond = 24.0;
};
AnimationTimeUnit animationTimeUnit(std::string_view word);

// One key: its time as the scene file writes it (six decimals) and the field's value there.
// Translation and scale give x y z; rotation gives the three Euler angles of the transform
// rotation code in radians, each kept within half a turn of the previous key; diffuse colour
// gives the shader colour (divided by the fixed diffuse factor 0.8), emissive colour the
// incandescence, transparency the same value three times.
struct AnimationKey {
    double time = 0.0;
    std::array<double, 3> value{};
};

// A run longer than this many sample steps gets keys at every n-th step only, so that a
// TimeSensor with a cycle of days cannot exhaust memory; the interpolator's keys are kept.
inline constexpr double kMaxSampleSteps = 65536.0;

// A looping sensor stopped by its stopTime gets every cycle up to the stop written out, up to
// this many cycles (and this many keys); beyond, the curves cycle for ever.
inline constexpr double kMaxWrittenCycles = 1000.0;
inline constexpr double kMaxWrittenCycleKeys = 4194304.0;

// A rotation that follows the animated one: the curves carry R(t) * after.
struct Quaternion {
    double x = 0, y = 0, z = 0, w = 1;
};
Quaternion quaternionFromMatrix(const RotationMatrix& r);

struct AnimationSamples {
    std::vector<AnimationKey> keys;  // increasing in time
    bool cycles = false;             // the curves repeat their keys for ever
    bool stopIgnored = false;        // a stopTime after too many cycles: cycling for ever instead
    bool clamped = false;            // a value beyond the float range was clamped to it
};

// Keys in increasing time over the sensor's run from load (TimeSensor::runFromLoad): one at
// each sample step, one at each interpolator key of every cycle, one at each end, one where a
// cycle starts again, and for colours one where the hue crosses a sector of the HSV hexagon
// (where the blend bends in RGB). A run that stops ends with the value reached at the stop.
// The chain must come from findAnimationChains (usable timing, a value for every key).
// `after` (rotation chains only) is multiplied onto every rotation.
AnimationSamples sampleAnimation(const AnimationChain& chain, const AnimationTimeUnit& unit,
                                 const Quaternion* after = nullptr);

// A run that starts after load leaves the target with its own value until then: the key that
// holds that value up to the instant before the first animated key, or nothing when the run
// starts at or before load or the value is the first key's. `ownValue` is the target field's
// value in the interpolator's form (x y z; axis and angle; r g b; a number).
bool keyBeforeStart(const AnimationChain& chain, const float* ownValue, const Quaternion* after,
                    const AnimationKey& firstKey, AnimationKey& hold);

}  // namespace vr2tarn
