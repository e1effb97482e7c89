// Samples one animation chain over one cycle of its TimeSensor: the times at which a curve
// gets keys, in the scene file's time unit, and the target field's value at each of them
// computed by VRML97's interpolation (linear; spherical for orientations; in HSV space for
// colours).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "writer/AnimationChains.h"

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

// A cycle longer than this many sample steps gets keys at every n-th step only, so that a
// TimeSensor with a cycle of days cannot exhaust memory; the interpolator's keys are kept.
inline constexpr double kMaxSampleSteps = 65536.0;

// Keys in increasing time from startTime to startTime + cycleInterval: one at each sample
// step inside the cycle, one at each interpolator key in [0, 1], one at both ends, and for
// colours one where the hue crosses a sector of the HSV hexagon (where the blend bends in RGB).
// The chain must come from findAnimationChains (usable timing, a value for every key).
std::vector<AnimationKey> sampleAnimation(const AnimationChain& chain, const AnimationTimeUnit& unit);

}  // namespace vr2tarn
