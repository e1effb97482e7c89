// Animations by meaning: the real program converts a world with a TimeSensor -> interpolator ->
// Transform or Material chain, the scene file is read back with the independent reader, its
// curves are evaluated at times between their keys (and before and after the cycle), and the
// result is compared with VRML97's own interpolation of the chain computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace {

constexpr double kPi = std::numbers::pi;
// An absolute bound shared by unlike quantities: scene units for positions, factors for scales,
// channel values for colours and degrees for rotation differences. A chain that needs more slack
// for its rotations sets its own tolerance.
constexpr double kTolerance = 1e-3;

using Values = std::vector<std::array<double, 4>>;

// ---- VRML97's interpolation, written for the test ---------------------------------------

// Segment of a fraction: before the first key the first value, after the last the last,
// otherwise the first i with k[i] <= f <= k[i+1].
struct Segment {
    // Position of the key at or before the fraction. It is the last key's index once the fraction
    // has reached the end, so index + 1 may lie outside the values and callers test for that
    // before they read the next one.
    std::size_t index;
    // How far the fraction lies between this key and the next, from 0 to 1. It stays 0 when the
    // fraction is clamped to either end.
    double t;
};

// Needs at least one key, in ascending order. With keys 0, 0.3, 0.7, 1 and f = 0.5 the result is
// index 1 and t = (0.5 - 0.3) / 0.4 = 0.5.
Segment segmentOf(const std::vector<double>& keys, double f)
{
    // This also covers chains whose first key is not 0: with keys 0.2, 0.45, 0.8 a fraction of
    // 0.0137 holds the first value.
    if (f <= keys.front()) return {0, 0.0};
    if (f >= keys.back()) return {keys.size() - 1, 0.0};
    // Here f lies strictly between the first and last key. Two equal keys cannot cause a division
    // by zero: an f equal to both is already matched by the segment that ends there, which gives t
    // = 1.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        if (keys[i] <= f && f <= keys[i + 1]) return {i, (f - keys[i]) / (keys[i + 1] - keys[i])};
    // Ascending keys and an ordinary number do not reach this line; a NaN fraction fails the
    // comparisons above and ends here.
    return {0, 0.0};
}

// Blends all four slots, whatever the field uses; the unused ones are 0 in the tables and stay 0.
// The first position chain at f = 0.5 is half-way from (2, -1, 0.5) to (2.5, 3, -4), which gives
// (2.25, 1, -1.75).
std::array<double, 4> linear(const std::vector<double>& keys, const Values& values, double f)
{
    const Segment s = segmentOf(keys, f);
    // The last key has no successor to blend with, so its value is returned as it is.
    if (s.index + 1 >= values.size()) return values[s.index];
    std::array<double, 4> out{};
    for (int c = 0; c < 4; ++c) out[c] = values[s.index][c] + s.t * (values[s.index + 1][c] - values[s.index][c]);
    return out;
}

// Orientations: spherical linear interpolation on the unit quaternions, the shorter way.
ta::Mat4 orientation(const std::vector<double>& keys, const Values& values, double f)
{
    // Turns an axis and angle into x, y, z, w. The axis is divided by its length because the
    // chains use axes such as 1 1 1 and 0 1 0.3; a zero axis would divide by zero.
    auto quaternion = [](const std::array<double, 4>& r) {
        const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        const double s = std::sin(r[3] / 2) / n;
        return std::array<double, 4>{r[0] * s, r[1] * s, r[2] * s, std::cos(r[3] / 2)};
    };
    const Segment s = segmentOf(keys, f);
    std::array<double, 4> q = quaternion(values[s.index]);
    if (s.index + 1 < values.size()) {
        std::array<double, 4> b = quaternion(values[s.index + 1]);
        double d = q[0] * b[0] + q[1] * b[1] + q[2] * b[2] + q[3] * b[3];
        // A quaternion and its negative are the same rotation, so flipping one key picks the
        // shorter arc. From 0 to 4 rad about one axis the dot product is cos 2 = -0.42; after the
        // flip the path runs 2.28 rad backwards instead of 4 forwards.
        if (d < 0) {
            for (double& c : b) c = -c;
            d = -d;
        }
        // Rounding can lift the dot product of two equal quaternions just above 1, where acos
        // gives NaN. No lower bound is needed, because d is not negative after the flip.
        const double omega = std::acos(std::min(1.0, d));
        // For nearly equal keys sin(omega) goes to 0 and the quotient loses its meaning, so the
        // weights fall back to plain linear ones, which the spherical weights approach anyway.
        const double wa = omega < 1e-9 ? 1 - s.t : std::sin((1 - s.t) * omega) / std::sin(omega);
        const double wb = omega < 1e-9 ? s.t : std::sin(s.t * omega) / std::sin(omega);
        for (int c = 0; c < 4; ++c) q[c] = wa * q[c] + wb * b[c];
    }
    // Length of the vector part, which is the sine of half the angle.
    const double v = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    // A rotation by nothing has no axis: the vector part is zero and could not be given to
    // axisAngle as a direction.
    if (v < 1e-12) return ta::Mat4::identity();
    // atan2 works from the ratio of sine and cosine, so it stays accurate for small angles and
    // does not need q to be exactly of unit length. The vector part goes in unnormalised, as the
    // axis.
    return ta::Mat4::axisAngle({q[0], q[1], q[2]}, 2 * std::atan2(v, q[3]));
}

// Colours: linear in hue, saturation and value, hue the shorter way round.
std::array<double, 3> toHsv(const std::array<double, 4>& rgb)
{
    // The result is hue in degrees from 0 up to 360, then saturation and value from 0 to 1.
    const double max = std::max({rgb[0], rgb[1], rgb[2]}), min = std::min({rgb[0], rgb[1], rgb[2]});
    const double delta = max - min;
    double h = 0;
    // A grey has no hue and is left at 0, the hue of red. The colour chains in kChains have no
    // grey keys, so this placeholder does not enter their blends.
    if (delta > 0) {
        // The largest channel picks the third of the colour circle and the other two the place in
        // it. For (0, 0.6, 0.6) green is tested before blue, so h = 2 + 0.6 / 0.6 = 3, which
        // becomes 180 degrees. The exact comparison is sound because max is a copy of one of the
        // channels.
        if (rgb[0] == max) h = (rgb[1] - rgb[2]) / delta;
        else if (rgb[1] == max) h = 2 + (rgb[2] - rgb[0]) / delta;
        else h = 4 + (rgb[0] - rgb[1]) / delta;
        h *= 60;
        // With red largest and blue above green the hue comes out negative: (1, 0, 0.5) gives -30,
        // stored as 330.
        if (h < 0) h += 360;
    }
    // Black has a value of 0, so its saturation is set to 0 instead of dividing by zero.
    return {h, max > 0 ? delta / max : 0, max};
}

// The inverse of toHsv, for a hue that is not negative. Hue 180, saturation 1 and value 0.6 fall
// in sector 3 with f = 0, so p = 0 and q = 0.6, which gives back (0, 0.6, 0.6).
std::array<double, 3> fromHsv(double h, double s, double v)
{
    // The hue may exceed 360 after colour() has added a turn to take the shorter way; 390 must
    // read as 30.
    h = std::fmod(h, 360.0) / 60;
    const int sector = static_cast<int>(std::floor(h));
    // Within a sector one channel stays at v, one stays at the floor p, and the third falls along
    // q or rises along t. The switch only decides which channel plays which part.
    const double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

// Blends in HSV, not in RGB. The diffuse chain at f = 0.25 is half-way from yellow (hue 60, value
// 1) to (0, 0.6, 0.6) (hue 180, value 0.6): hue 120 and value 0.8, hence (0, 0.8, 0). An RGB blend
// would give (0.5, 0.8, 0.3).
std::array<double, 3> colour(const std::vector<double>& keys, const Values& values, double f)
{
    const Segment s = segmentOf(keys, f);
    std::array<double, 3> a = toHsv(values[s.index]);
    if (s.index + 1 >= values.size()) return fromHsv(a[0], a[1], a[2]);
    std::array<double, 3> b = toHsv(values[s.index + 1]);
    // Adds a turn to the smaller hue when the direct way is longer than half the circle. In the
    // emissive chain red (0) and blue (240) are 240 apart, so red counts as 360 and the middle is
    // 300, magenta; without this the fade would run through green.
    if (std::fabs(a[0] - b[0]) > 180) (a[0] < b[0] ? a[0] : b[0]) += 360;
    std::array<double, 3> hsv{};
    for (int c = 0; c < 3; ++c) hsv[c] = a[c] + s.t * (b[c] - a[c]);
    return fromHsv(hsv[0], hsv[1], hsv[2]);
}

// ---- Worlds ---------------------------------------------------------------------------

enum class Field { Translation, Rotation, Scale, Diffuse, Emissive, Transparency };

// One animation under test. The same keys and values feed both the VRML text that the converter
// reads and the expected results, so a new table row needs no further code if its field is already
// handled.
struct Chain {
    // Label for failure messages.
    const char* what;
    // Decides three things at once: the event the chain is routed to, how many numbers of each
    // value are written, and how checkChain compares the result.
    Field field;
    const char* interpolator;  // node type
    // In ascending order, with one entry in values for each key.
    std::vector<double> keys;
    Values values;  // 3 (vectors, colours), 4 (rotations) or 1 (scalars) used
    // Between two frame keys the angles move linearly; for a rotation whose axis turns this
    // departs from the spherical path by a second-order amount, a few thousandths of a degree.
    double tolerance = kTolerance;
};

std::string list(const std::vector<double>& keys)
{
    std::ostringstream text;
    // Seventeen significant digits are enough to bring a double back unchanged, so the converter
    // starts from the same keys as the calculation here.
    text.precision(17);
    for (double k : keys) text << k << ' ';
    return text.str();
}

std::string valueList(const Chain& chain)
{
    // Each value is stored in four slots whatever its kind. Writing the unused zeros as well would
    // give the interpolator more numbers than its keys call for.
    const int width = chain.field == Field::Rotation ? 4 : chain.field == Field::Transparency ? 1 : 3;
    std::ostringstream text;
    text.precision(17);
    for (const auto& v : chain.values) {
        for (int c = 0; c < width; ++c) text << v[c] << ' ';
        // A comma counts as white space in VRML, so the one after the last value does no harm.
        text << ", ";
    }
    return text.str();
}

// Mover and Paint are the DEF names that world() gives to its Transform and Material; the two
// functions must agree on them.
std::string fieldEvent(Field field)
{
    switch (field) {
    case Field::Translation: return "Mover.set_translation";
    case Field::Rotation: return "Mover.set_rotation";
    case Field::Scale: return "Mover.set_scale";
    case Field::Diffuse: return "Paint.set_diffuseColor";
    case Field::Emissive: return "Paint.set_emissiveColor";
    case Field::Transparency: return "Paint.set_transparency";
    }
    // The switch covers each enumerator, so this return serves only a value outside the
    // enumeration.
    return {};
}

// The TimeSensor's settings together with the time unit the converter is asked for.
struct Timing {
    // Passed on as the argument of the converter's -t option.
    const char* unit;
    // Seconds after load. Anything above 0 makes checkChain leave out the probe before the start.
    double start;
    double cycle;
    bool loop;
};

// Builds a complete world around one chain. Mover and Paint are both present whichever field is
// driven, so checkChain can look up both without regard to the chain.
std::string world(const Chain& chain, const Timing& timing, bool enabled = true)
{
    std::ostringstream text;
    text.precision(17);
    // These first lines have the same text as kStill, which lets the disabled-sensor test compare
    // whole output files. The resting translation 1 2 3 is not zero, so a translation curve that
    // failed to take over would show.
    text << "#VRML V2.0 utf8\n"
         << "DEF Mover Transform { translation 1 2 3 children Shape {\n"
         << "  appearance Appearance { material DEF Paint Material { diffuseColor 0.2 0.4 0.6 } }\n"
         << "  geometry Box {} } }\n"
         << "DEF Clock TimeSensor { cycleInterval " << timing.cycle << " startTime " << timing.start
         << " loop " << (timing.loop ? "TRUE" : "FALSE") << (enabled ? "" : " enabled FALSE") << " }\n"
         << "DEF Driver " << chain.interpolator << " { key [ " << list(chain.keys) << "] keyValue [ " << valueList(chain)
         << "] }\n"
         << "ROUTE Clock.fraction_changed TO Driver.set_fraction\n"
         << "ROUTE Driver.value_changed TO " << fieldEvent(chain.field) << "\n";
    return text.str();
}

// ---- Checking ----------------------------------------------------------------------------

// Times (seconds) to look at: inside the cycle away from frame boundaries, before it, and
// after it (where a looping sensor repeats and a single cycle holds its end).
std::vector<double> probeFractions() { return {-0.4, 0.0137, 0.111, 0.2345, 0.5, 0.6789, 0.8571, 0.9321, 0.999, 1.37, 2.61}; }

// Turns a probe into the fraction the sensor sends. A probe of 1.37 becomes 0.37 when looping and
// 1 otherwise; exactly 1 stays 1, because the end of a cycle sends 1 and not 0.
double fractionAt(double f, bool loop)
{
    if (f < 0) return 0;
    if (f <= 1) return f;
    return loop ? f - std::floor(f) : 1;
}

// Angle of the single turn that leads from one rotation to the other. The sum of products is the
// trace of the transposed first matrix times the second, which equals 1 + 2 cos(angle): identity
// against a quarter turn gives 1, hence 90 degrees. Only the 3 by 3 part is read, and it must be
// free of scale.
double rotationDifferenceDegrees(const ta::Mat4& a, const ta::Mat4& b)
{
    double trace = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) trace += a.m[k][i] * b.m[k][i];
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN and would fail a
    // comparison of equal rotations.
    return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / kPi;
}

// Gathers the violations into one string, so that comparing it with the empty string prints the
// full list on failure.
std::string structuralFaults(const std::string& scene)
{
    std::string text;
    for (const SceneFileViolation& v : checkSceneFile(scene)) text += std::to_string(v.line) + ": " + v.message + "\n";
    return text;
}

// Converts one world, reads the scene back and compares it with the calculation above at each
// probe. The ASSERT lines leave this function but not the calling test, so one broken chain does
// not keep the others from running.
void checkChain(const Chain& chain, const Timing& timing)
{
    SCOPED_TRACE(std::string(chain.what) + " -t " + timing.unit + (timing.loop ? " looping" : ""));
    const ta::ConverterResult run = ta::runConverter(world(chain, timing), std::string("-t ") + timing.unit);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    EXPECT_TRUE(scene.errors().empty());
    // Taken from the scene file itself. If the converter wrote its keys in one unit and declared
    // another, the times below would miss the curves and the comparison would fail.
    const double unitsPerSecond = scene.timeUnitsPerSecond();

    const ta::Node* mover = scene.byName("Mover");
    const std::vector<const ta::Node*> shaders = scene.ofType("lambert");
    ASSERT_NE(mover, nullptr);
    // The world has one material, so exactly one shader is expected; with more of them it would be
    // unclear which one the chain should drive.
    ASSERT_EQ(shaders.size(), 1u);
    const ta::Node& shader = *shaders.front();
    // The rows follow the order diffuse, emissive, transparency used for row below; reordering one
    // without the other would check the wrong plugs.
    const char* const shaderPlugs[3][3] = {{"colorR", "colorG", "colorB"},
                                           {"incandescenceR", "incandescenceG", "incandescenceB"},
                                           {"transparencyR", "transparencyG", "transparencyB"}};

    for (double probe : probeFractions()) {
        // With a start of 1.5 s and a cycle of 10 s, the probe 0.5 looks at 6.5 s.
        const double seconds = timing.start + probe * timing.cycle;
        const double time = seconds * unitsPerSecond;
        const double f = fractionAt(probe, timing.loop);
        // Before a start after load the target keeps its own value (checked in AnimationTiming).
        if (probe < 0 && timing.start > 0) continue;
        SCOPED_TRACE("at cycle fraction " + std::to_string(probe));
        const ta::Mat4 local = scene.localMatrixAt(*mover, time);
        switch (chain.field) {
        case Field::Translation: {
            const auto expected = linear(chain.keys, chain.values, f);
            // The image of the origin is the translation alone, whatever else the matrix holds.
            const ta::Vec3 at = local.point({0, 0, 0});
            EXPECT_NEAR(at.x, expected[0], kTolerance);
            EXPECT_NEAR(at.y, expected[1], kTolerance);
            EXPECT_NEAR(at.z, expected[2], kTolerance);
            break;
        }
        case Field::Rotation:
            // The Transform's resting translation remains in local, but it lies outside the 3 by 3
            // part that is compared.
            EXPECT_LT(rotationDifferenceDegrees(local, orientation(chain.keys, chain.values, f)), chain.tolerance);
            break;
        case Field::Scale: {
            const auto expected = linear(chain.keys, chain.values, f);
            // The length of a transformed unit vector is the scale factor along that axis. A
            // length has no sign, so the scale chains keep to positive factors.
            EXPECT_NEAR(ta::length(local.vector({1, 0, 0})), expected[0], kTolerance);
            EXPECT_NEAR(ta::length(local.vector({0, 1, 0})), expected[1], kTolerance);
            EXPECT_NEAR(ta::length(local.vector({0, 0, 1})), expected[2], kTolerance);
            break;
        }
        case Field::Diffuse:
        case Field::Emissive:
        case Field::Transparency: {
            const int row = chain.field == Field::Diffuse ? 0 : chain.field == Field::Emissive ? 1 : 2;
            // A transparency is one number in VRML but three channels on the shader, so the same
            // value is expected in red, green and blue.
            std::array<double, 3> expected{};
            if (row == 2) expected.fill(linear(chain.keys, chain.values, f)[0]);
            else expected = colour(chain.keys, chain.values, f);
            // The shader shows its colour times the fixed diffuse factor.
            const double diffuse = row == 0 ? scene.numbers(shader, ".diffuse").at(0) : 1.0;
            // The three channels are separate curves, and each must exist and agree by itself.
            for (int c = 0; c < 3; ++c) {
                ta::AnimCurve curve;
                ASSERT_TRUE(scene.curveDriving(shader, shaderPlugs[row][c], curve)) << shaderPlugs[row][c];
                // The type for curves from time to a plain number, as against distances or angles.
                EXPECT_EQ(curve.type, "animCurveTU");
                EXPECT_NEAR(curve.evaluate(time) * diffuse, expected[c], kTolerance) << shaderPlugs[row][c];
            }
            break;
        }
        }
    }
}

// The rotation keys turn less than half a circle from one to the next, so the shorter way is also
// the written way; the two-turn chain reaches 12 rad in steps of 3. The second chain starts at key
// 0.2 and ends at 0.8, which checks that values are held inside the cycle. The first entry also
// serves the disabled-sensor test.
const Chain kChains[] = {
    {"position", Field::Translation, "PositionInterpolator", {0, 0.3, 0.7, 1},
     {{0, 0, 0}, {2, -1, 0.5}, {2.5, 3, -4}, {0, 0, 0}}},
    {"position with keys inside the cycle", Field::Translation, "PositionInterpolator", {0.2, 0.45, 0.8},
     {{1, 1, 1}, {-3, 0, 2}, {0.25, 5, 2}}},
    {"orientation, general axis", Field::Rotation, "OrientationInterpolator", {0, 1},
     {{1, 1, 1, 0.2}, {1, 1, 1, 1.1}}},
    {"orientation, half-turn about Z", Field::Rotation, "OrientationInterpolator", {0, 1},
     {{0, 0, 1, 0}, {0, 0, 1, 3.14159}}},
    {"orientation, half-turn about X", Field::Rotation, "OrientationInterpolator", {0, 1},
     {{1, 0, 0, 0}, {1, 0, 0, 3.14159}}},
    {"orientation, two turns about Y", Field::Rotation, "OrientationInterpolator", {0, 0.25, 0.5, 0.75, 1},
     {{0, 1, 0, 0}, {0, 1, 0, 3}, {0, 1, 0, 6}, {0, 1, 0, 9}, {0, 1, 0, 12}}},
    {"orientation, tumbling axis", Field::Rotation, "OrientationInterpolator", {0, 0.5, 1},
     {{0, 0, 1, 0.5}, {1, 0, 0, 1.2}, {0, 1, 0.3, 2}}, 1e-2},
    {"scale", Field::Scale, "PositionInterpolator", {0, 0.5, 1}, {{1, 1, 1}, {2, 0.5, 3}, {1, 1, 1}}},
    {"diffuse colour", Field::Diffuse, "ColorInterpolator", {0, 0.5, 1}, {{1, 1, 0}, {0, 0.6, 0.6}, {0, 0, 0.5}}},
    {"emissive colour", Field::Emissive, "ColorInterpolator", {0, 1}, {{1, 0, 0}, {0, 0, 1}}},
    {"transparency", Field::Transparency, "ScalarInterpolator", {0, 0.6, 1}, {{0}, {0.9}, {0.3}}},
};

TEST(Animation, CurvesFollowTheChainInEveryUnit)
{
    // The film case starts at load and plays once, so it is the one where the probe before the
    // cycle is evaluated and where the end value must hold. The other two start later and loop.
    const Timing timings[] = {
        {"film", 0, 10, false},
        {"ntsc", 1.5, 10, true},
        {"sec", 0.25, 8, true},
    };
    for (const Chain& chain : kChains) {
        for (const Timing& timing : timings) checkChain(chain, timing);
    }
}

TEST(Animation, FastCyclesKeepTheInterpolatorKeys)
{
    // Keys a fraction of a frame apart: the curve still passes through each of them.
    const Chain chain{"position, short cycle", Field::Translation, "PositionInterpolator", {0, 0.5, 0.51, 1},
                      {{0, 0, 0}, {1, 0, 0}, {1, 4, 0}, {0, 0, 0}}};
    // Half a second is 12 film frames, which puts the keys 0.5 and 0.51 at frames 6 and 6.12. The
    // call gives no -t option, so the factor 24 below relies on film being the default unit.
    const ta::ConverterResult run = ta::runConverter(world(chain, {"film", 0, 0.5, false}));
    const ta::Scene scene(run.scene);
    ta::AnimCurve ty;
    ASSERT_TRUE(scene.curveDriving(*scene.byName("Mover"), "ty", ty));
    // The height rises from 0 to 4 within 0.12 of a frame. A curve with keys at whole frames alone
    // would miss the peak at 6.12.
    EXPECT_NEAR(ty.evaluate(0.51 * 0.5 * 24), 4.0, kTolerance);
    EXPECT_NEAR(ty.evaluate(0.5 * 0.5 * 24), 0.0, kTolerance);
    EXPECT_EQ(structuralFaults(run.scene), "");
}

// The scene file with its date line masked, for comparisons of whole files.
std::string withoutDate(const std::string& scene)
{
    // The date differs between runs, so two otherwise equal files would not compare equal.
    const std::size_t at = scene.find("//Last modified:");
    if (at == std::string::npos) return scene;
    // Cuts from the marker up to the line's newline, which stays, so the number of lines does not
    // change.
    return scene.substr(0, at) + scene.substr(scene.find('\n', at));
}

// The world without animation, as the base for comparisons and for the tests that append their own
// sensors and routes. The final newline matters, because the appended text must begin on a new
// line.
const char* const kStill =
    "#VRML V2.0 utf8\n"
    "DEF Mover Transform { translation 1 2 3 children Shape {\n"
    "  appearance Appearance { material DEF Paint Material { diffuseColor 0.2 0.4 0.6 } }\n"
    "  geometry Box {} } }\n";

TEST(Animation, DisabledSensorsAndLoneNodesChangeNothing)
{
    const std::string still = withoutDate(ta::runConverter(kStill).scene);
    // Guards the comparisons below: two failed runs with empty output would otherwise count as
    // equal.
    ASSERT_NE(still.find("Mover"), std::string::npos);
    // A disabled sensor: the whole file as if there were no animation.
    EXPECT_EQ(withoutDate(ta::runConverter(world(kChains[0], {"film", 0, 10, true}, false)).scene), still);
    // Sensors and interpolators that are not connected into a chain.
    const std::string lone = std::string(kStill) +
                             "DEF Clock TimeSensor { loop TRUE }\n"
                             "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
                             "ROUTE Clock.fraction_changed TO Path.set_fraction\n";
    EXPECT_EQ(withoutDate(ta::runConverter(lone).scene), still);
}

TEST(Animation, ChainsThroughProtoInstancesAreConverted)
{
    // One chain lives wholly inside a PROTO body; the other reaches a body Transform through
    // an eventIn of the instance.
    const std::string world =
        "#VRML V2.0 utf8\n"
        "PROTO Spinner [ field SFTime period 4 ] {\n"
        "  Group { children [\n"
        "    DEF Body Transform { children Shape { geometry Box {} } }\n"
        "    DEF Clock TimeSensor { cycleInterval IS period loop TRUE }\n"
        "    DEF Turn OrientationInterpolator { key [0 1] keyValue [0 1 0 0, 0 1 0 3] }\n"
        "  ] }\n"
        "  ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
        "  ROUTE Turn.value_changed TO Body.set_rotation\n"
        "}\n"
        "PROTO Lamp [ eventIn SFVec3f place ] {\n"
        "  Transform { translation IS place children Shape { geometry Sphere {} } }\n"
        "}\n"
        "DEF Top Spinner { period 2 }\n"
        "DEF Light Lamp {}\n"
        "DEF Clock TimeSensor { cycleInterval 5 }\n"
        "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 0 10 0] }\n"
        "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
        "ROUTE Path.value_changed TO Light.place\n";
    // Clock is defined both in the body of Spinner and at the top level. A PROTO body has its own
    // name scope, so the two stay apart, with cycles of 2 and 5 seconds.
    const ta::ConverterResult run = ta::runConverter(world);
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);

    // The full path checks the hierarchy too: the instance's Group carries the name Top, with Body
    // directly beneath it.
    const ta::Node* body = scene.find("|root|Top|Body");
    ASSERT_NE(body, nullptr) << run.scene;
    for (double seconds : {0.3, 1.1, 2.7}) {
        // The instance sets period to 2 over the default of 4. At 2.7 s the fraction is therefore
        // 0.35 and the angle 1.05 rad; with the default it would be 0.675.
        const double f = seconds / 2 - std::floor(seconds / 2);
        EXPECT_LT(rotationDifferenceDegrees(scene.localMatrixAt(*body, seconds * 24),
                                            ta::Mat4::axisAngle({0, 1, 0}, 3 * f)),
                  kTolerance);
    }
    const ta::Node* light = scene.find("|root|Light");
    ASSERT_NE(light, nullptr) << run.scene;
    // This sensor does not loop. At 4.1 s the height is 8.2, and at 9 s, long after the cycle of 5
    // s, it must still be 10.
    for (double seconds : {0.7, 4.1, 9.0})
        EXPECT_NEAR(scene.localMatrixAt(*light, seconds * 24).point({0, 0, 0}).y, 10 * std::min(seconds / 5, 1.0),
                    kTolerance);
}

TEST(Animation, ChainsThroughScriptsAreReportedUnderWarnings)
{
    const std::string world = std::string(kStill) +
                              "DEF Clock TimeSensor { loop TRUE }\n"
                              "DEF Mind Script { eventIn SFFloat set_fraction eventOut SFVec3f place }\n"
                              "DEF Clock2 TimeSensor { loop TRUE }\n"
                              "DEF Mind2 Script { eventIn SFTime tick }\n"
                              "ROUTE Clock.fraction_changed TO Mind.set_fraction\n"
                              "ROUTE Mind.place TO Mover.set_translation\n"
                              "ROUTE Clock2.time TO Mind2.tick\n";
    const std::string still = withoutDate(ta::runConverter(kStill).scene);
    // Without -w the output must be that of the still world and the error stream empty: the
    // animation is dropped without a word.
    const ta::ConverterResult quiet = ta::runConverter(world);
    EXPECT_EQ(withoutDate(quiet.scene), still);
    EXPECT_EQ(quiet.errors, "");
    const ta::ConverterResult warned = ta::runConverter(world, "-w");
    EXPECT_EQ(withoutDate(warned.scene), still);
    // The exact text matters: two sensors lead into Scripts, yet a single line is expected.
    EXPECT_EQ(warned.errors, "Sorry, animations through Scripts are not converted\n");
}

TEST(Animation, UnconvertedKindsAreReportedOnceEach)
{
    const std::string world = std::string(kStill) +
                              "DEF View Viewpoint {}\n"
                              "DEF Clock TimeSensor { loop TRUE }\n"
                              "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
                              "DEF Path2 PositionInterpolator { key [0 1] keyValue [0 0 0, 2 2 2] }\n"
                              "DEF Pivot PositionInterpolator { key [0 1] keyValue [0 0 0, 2 2 2] }\n"
                              "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
                              "ROUTE Clock.fraction_changed TO Path2.set_fraction\n"
                              "ROUTE Clock.fraction_changed TO Pivot.set_fraction\n"
                              "ROUTE Path.value_changed TO View.set_position\n"
                              "ROUTE Path2.value_changed TO View.set_position\n"
                              "ROUTE Path.value_changed TO Mover.set_translation\n"
                              "ROUTE Path2.value_changed TO Mover.set_translation\n"
                              "ROUTE Pivot.value_changed TO Mover.set_center\n";
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    // View.position is driven twice but named once. Since the whole text is compared, the order of
    // the messages is part of what is checked.
    EXPECT_EQ(run.errors,
              "Sorry, animations of Viewpoint position are not converted\n"
              "Sorry, only the first of several animations of one field is converted\n"
              "Sorry, animations of Transform center are not converted\n");
    // The first chain on the translation wins.
    const ta::Scene scene(run.scene);
    ta::AnimCurve tx;
    ASSERT_TRUE(scene.curveDriving(*scene.byName("Mover"), "tx", tx));
    // The cycle keeps its default of one second, so frame 12 is half-way: Path gives 0.5 there,
    // while Path2 would give 1.
    EXPECT_NEAR(tx.evaluate(12), 0.5, kTolerance);
    EXPECT_EQ(structuralFaults(run.scene), "");
}

TEST(Animation, ExtremeTimingsStayBounded)
{
    // converted tells whether a curve is expected. The rejected cycles must still leave a valid
    // scene and a status of 0, not a failed run.
    struct Case {
        const char* timing;
        bool converted;
    } cases[] = {
        {"cycleInterval 1e9 startTime 1e14", true},  // frames far beyond 2^53, a cycle of decades
        {"cycleInterval 1e-12", true},
        {"cycleInterval 0", false},
        {"cycleInterval -2", false},
        {"cycleInterval 1e300", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timing);
        const std::string world = std::string(kStill) + "DEF Clock TimeSensor { " + c.timing +
                                  " }\n"
                                  "DEF Path PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 1 1, 2 2 2] }\n"
                                  "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
                                  "ROUTE Path.value_changed TO Mover.set_translation\n";
        const ta::ConverterResult run = ta::runConverter(world);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(structuralFaults(run.scene), "");
        const ta::Scene scene(run.scene);
        ta::AnimCurve tx;
        EXPECT_EQ(scene.curveDriving(*scene.byName("Mover"), "tx", tx), c.converted);
        if (c.converted) {
            // A cycle of 1e9 s spans 2.4e10 film frames, so one key per frame would exhaust
            // memory. The number of keys has to stay bounded whatever the length of the cycle.
            EXPECT_LE(tx.times.size(), 65536u + 4u);
            // However the keys are thinned out or crowded together, the curve must still end on
            // the last keyValue.
            EXPECT_NEAR(tx.values.back(), 2.0, kTolerance);
        }
    }
}

TEST(Animation, ScaleAlongTurnedAxesIsNotConverted)
{
    const std::string world =
        "#VRML V2.0 utf8\n"
        "DEF Mover Transform { scaleOrientation 0 0 1 0.5 children Shape { geometry Box {} } }\n"
        "DEF Clock TimeSensor { loop TRUE }\n"
        "DEF Grow PositionInterpolator { key [0 1] keyValue [1 1 1, 3 1 1] }\n"
        "ROUTE Clock.fraction_changed TO Grow.set_fraction\n"
        "ROUTE Grow.value_changed TO Mover.set_scale\n";
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    // Scaling by 3 along an axis turned 0.5 rad about Z also mixes x and y, by (3 - 1) sin 0.5 cos
    // 0.5 = 0.84. Three scale factors alone cannot express that, so no curve is expected at all.
    EXPECT_EQ(run.scene.find("animCurve"), std::string::npos);
    EXPECT_EQ(run.errors, "Sorry, scale animations of Transforms with a scaleOrientation are not converted\n");
}

TEST(Animation, RotationCurvesKeepTheTransformsOtherParts)
{
    // A centre (pivots) and a static scale stay under the animated rotation; a rotation folded
    // together with a scaleOrientation is animated as well (AnimationValues checks its values).
    const std::string world =
        "#VRML V2.0 utf8\n"
        "DEF Mover Transform { center 1 0 0 scale 2 2 2 rotation 0 1 0 0.3 children Shape { geometry Box {} } }\n"
        "DEF Skewed Transform { scale 1 2 3 scaleOrientation 0 0 1 0.5 children Shape { geometry Box {} } }\n"
        "DEF Clock TimeSensor { cycleInterval 4 }\n"
        "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 2] }\n"
        "ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
        "ROUTE Turn.value_changed TO Mover.set_rotation\n"
        "ROUTE Turn.value_changed TO Skewed.set_rotation\n";
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    EXPECT_EQ(structuralFaults(run.scene), "");
    EXPECT_EQ(run.errors, "");
    const ta::Scene scene(run.scene);
    const ta::Node* mover = scene.byName("Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(scene.numbers(*mover, ".ro"), std::vector<double>{3});
    for (double seconds : {0.5, 1.7, 3.3, 6.0}) {
        // The turn covers 2 rad in 4 s and then holds: 0.85 at 1.7 s, 2 at 6 s. The resting
        // rotation 0 1 0 0.3 is absent from the expected matrix because the animated value
        // replaces it from the start.
        const double angle = 2 * std::min(seconds / 4, 1.0);
        // VRML: T C R S C^-1 with C = (1 0 0), S = 2.
        const ta::Mat4 expected = ta::Mat4::translation({1, 0, 0}) * ta::Mat4::axisAngle({0, 0, 1}, angle) *
                                  ta::Mat4::scaling({2, 2, 2}) * ta::Mat4::translation({-1, 0, 0});
        const ta::Mat4 actual = scene.localMatrixAt(*mover, seconds * 24);
        // The points lie on and off the axis through the centre, so a lost pivot or scale moves at
        // least one of them.
        for (const ta::Vec3& p : {ta::Vec3{0, 0, 0}, ta::Vec3{1, 2, 3}, ta::Vec3{-1, 0.5, 0}}) {
            const ta::Vec3 d = actual.point(p) - expected.point(p);
            EXPECT_LT(ta::length(d), kTolerance) << seconds;
        }
    }
    ta::AnimCurve curve;
    // Here the presence of a curve is enough.
    EXPECT_TRUE(scene.curveDriving(*scene.byName("Skewed"), "rz", curve));
}

TEST(Animation, AnimatedMaterialKeepsItsOwnShader)
{
    // Two Shapes whose materials are equal at rest: only the animated one may move.
    const std::string world =
        "#VRML V2.0 utf8\n"
        "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box {} }\n"
        "Shape { appearance Appearance { material DEF Paint Material { diffuseColor 1 0 0 } } geometry Box {} }\n"
        "Shape { appearance Appearance { material USE Paint } geometry Sphere {} }\n"
        "DEF Clock TimeSensor { loop TRUE }\n"
        "DEF Fade ScalarInterpolator { key [0 1] keyValue [0 1] }\n"
        "ROUTE Clock.fraction_changed TO Fade.set_fraction\n"
        "ROUTE Fade.value_changed TO Paint.set_transparency\n";
    const ta::ConverterResult run = ta::runConverter(world);
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    const std::vector<const ta::Node*> shaders = scene.ofType("lambert");
    // Three Shapes but two materials. Sharing one shader between the equal materials would give 1
    // here and make the still Shape fade as well.
    ASSERT_EQ(shaders.size(), 2u);
    ta::AnimCurve curve;
    // The indices rely on the shaders being listed in the order of the Shapes: the still material
    // first, the animated one second.
    EXPECT_FALSE(scene.curveDriving(*shaders[0], "transparencyR", curve));
    ASSERT_TRUE(scene.curveDriving(*shaders[1], "transparencyR", curve));
    // Frame 6 is a quarter of the default one-second cycle.
    EXPECT_NEAR(curve.evaluate(6), 0.25, kTolerance);
    // Both Shapes of the animated material share its one shader and its curves.
    EXPECT_EQ(scene.ofType("animCurveTU").size(), 3u);
}

}  // namespace
