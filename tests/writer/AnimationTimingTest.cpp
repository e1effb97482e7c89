// Animations through PROTO interfaces, TimeSensor start and stop on a clock that reads 0 at load,
// colour fades from greys and rotations under a scaleOrientation, by meaning: the scene file is
// read back with the independent reader and its curves are compared with VRML97's events
// computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace {

// In scene units for positions and matrices, and in channel values for the colour probes.
constexpr double kTolerance = 1e-3;

// The violations come back as text, so a failed comparison with the empty string shows each line
// and message.
std::string structuralFaults(const std::string& scene)
{
    std::string text;
    for (const SceneFileViolation& v : checkSceneFile(scene)) text += std::to_string(v.line) + ": " + v.message + "\n";
    return text;
}

// Compares two matrices by what they do to points, which keeps the tolerance in scene units. The
// four points do not lie in one plane, so two affine matrices that agree on them agree everywhere,
// in translation as well as in rotation, scale and shear.
void expectSameMatrix(const ta::Mat4& actual, const ta::Mat4& expected, const std::string& what)
{
    for (const ta::Vec3& p : {ta::Vec3{0, 0, 0}, ta::Vec3{1, 2, 3}, ta::Vec3{-1, 0.5, 0}, ta::Vec3{0, 0, 1}})
        EXPECT_LT(ta::length(actual.point(p) - expected.point(p)), kTolerance) << what;
}

// Times to look at (seconds): frames, key times and times between frames.
const double kProbeSeconds[] = {0.0, 0.25, 0.5, 0.5417, 0.9876, 1.0, 1.3333, 1.77, 2.0, 2.31, 3.49, 4.2, 7.77};

TEST(AnimationThroughInterfaces, NestedJointsAreDrivenThroughTheirInterfaces)
{
    // A humanoid-like chain of three nested Joint PROTOs: the shoulder and elbow turned through
    // the exposedField rotation (named with and without set_), the wrist moved through
    // translation; the elbow's interpolator sits in a PROTO whose input and output are
    // IS-mapped; one Outer field is mapped to two fields of its body (one an inner PROTO's).
    const std::string world =
        "#VRML V2.0 utf8\n"
        "PROTO Joint [ exposedField SFRotation rotation 0 0 1 0  exposedField SFVec3f translation 0 0 0\n"
        "  exposedField SFVec3f center 0 0 0  exposedField MFNode children [] ] {\n"
        "  Transform { rotation IS rotation translation IS translation center IS center children IS children }\n"
        "}\n"
        "PROTO Swing [ eventIn SFFloat set_fraction eventOut SFRotation value_changed ] {\n"
        "  OrientationInterpolator { set_fraction IS set_fraction value_changed IS value_changed\n"
        "    key [0 1] keyValue [0 0 1 0, 0 0 1 1.5] }\n"
        "}\n"
        "PROTO Outer [ exposedField SFRotation turn 0 0 1 0 ] {\n"
        "  Group { children [ DEF InnerA Joint { rotation IS turn } DEF InnerB Transform { rotation IS turn } ] }\n"
        "}\n"
        "DEF Shoulder Joint { center 0 1 0 children [\n"
        "  DEF Elbow Joint { translation 0 -1 0 children [\n"
        "    DEF Wrist Joint { translation 0 -1 0 children Shape { geometry Sphere { radius 0.1 } } } ] } ] }\n"
        "DEF Both Outer {}\n"
        "DEF Clock TimeSensor { cycleInterval 2 loop TRUE }\n"
        "DEF Turn OrientationInterpolator { key [0 0.5 1] keyValue [1 0 0 0, 1 0 0 1, 1 0 0 0] }\n"
        "DEF Bend Swing {}\n"
        "DEF Move PositionInterpolator { key [0 1] keyValue [0 -1 0, 0 -2 0] }\n"
        "ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
        "ROUTE Clock.fraction_changed TO Bend.set_fraction\n"
        "ROUTE Clock.fraction_changed TO Move.set_fraction\n"
        "ROUTE Turn.value_changed TO Shoulder.set_rotation\n"
        "ROUTE Bend.value_changed TO Elbow.rotation\n"
        "ROUTE Move.value_changed TO Wrist.set_translation\n"
        "ROUTE Turn.value_changed TO Both.set_turn\n";
    // With -w the converter also reports what it leaves out; here that text is shown if the run
    // fails.
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    // The nodes are looked up by their DEF names. An instance of Joint is found under the name of
    // the instance, since the Transform in its body has none of its own.
    const ta::Node* shoulder = scene.byName("Shoulder");
    const ta::Node* elbow = scene.byName("Elbow");
    const ta::Node* wrist = scene.byName("Wrist");
    const ta::Node* innerA = scene.byName("InnerA");
    const ta::Node* innerB = scene.byName("InnerB");
    ASSERT_TRUE(shoulder && elbow && wrist && innerA && innerB) << run.scene;
    for (double seconds : kProbeSeconds) {
        SCOPED_TRACE("at " + std::to_string(seconds) + " s");
        // The fraction within the 2 s cycle, with the end of a cycle counted as 1: 3.49 s gives
        // 0.745, while 2.0 s gives 0 + 1 = 1. Load itself stays 0, which is why zero seconds is
        // excluded.
        const double f = seconds / 2 - std::floor(seconds / 2) + (seconds > 0 && std::fmod(seconds, 2.0) == 0 ? 1 : 0);
        // Up to 1 rad at mid-cycle and back, as the keys of Turn say: f = 0.25 gives 0.5 and f =
        // 0.75 gives 0.5 again. The axis is the same in each key, so the spherical path is linear
        // in the angle.
        const double turn = f <= 0.5 ? 2 * f : 2 * (1 - f);
        // The shoulder turns about its centre (0, 1, 0), so the rotation stands between a move to
        // the centre and a move back. The other joints have their centre at the origin and need
        // neither.
        const ta::Mat4 center = ta::Mat4::translation({0, 1, 0}), back = ta::Mat4::translation({0, -1, 0});
        const double time = seconds * 24;
        expectSameMatrix(scene.localMatrixAt(*shoulder, time), center * ta::Mat4::axisAngle({1, 0, 0}, turn) * back,
                         "shoulder");
        // The elbow keeps its resting translation of -1 in y while Bend turns it. Its angle runs
        // to 1.5 rad over the cycle and, unlike the shoulder's, does not come back.
        expectSameMatrix(scene.localMatrixAt(*elbow, time),
                         ta::Mat4::translation({0, -1, 0}) * ta::Mat4::axisAngle({0, 0, 1}, 1.5 * f), "elbow");
        // The matrices are local, so the turning of shoulder and elbow above the wrist does not
        // show up here.
        expectSameMatrix(scene.localMatrixAt(*wrist, time), ta::Mat4::translation({0, -1 - f, 0}), "wrist");
        // The same field reaches the two nodes by different ways: InnerA through a second PROTO
        // interface, InnerB directly. Both must follow Turn, so mapping a field to one target
        // alone would fail.
        expectSameMatrix(scene.localMatrixAt(*innerA, time), ta::Mat4::axisAngle({1, 0, 0}, turn), "inner joint");
        expectSameMatrix(scene.localMatrixAt(*innerB, time), ta::Mat4::axisAngle({1, 0, 0}, turn), "inner transform");
    }
}

// ---- Start and stop ----------------------------------------------------------------------

struct TimingCase {
    // Label for failure messages.
    const char* what;
    const char* sensor;  // the TimeSensor's fields
    // Written into the world as the resting translation, so a curve that acts too early can be
    // told from the value that should still show.
    double own;          // the target's own x before the sensor starts
    // VRML's x at a time (seconds after load) for keyValue x 0 -> 2 over the cycle.
    double (*expected)(double seconds);
    // Compared as a whole, so an empty string means that the converter must report nothing.
    const char* warning;  // the -w output
};

// Two units per one-second cycle until the stop. At 3.5 s the fraction is 0.5, so x freezes at 1.
double holdFractionOfStop(double s) { return s < 3.5 ? 2 * (s - std::floor(s)) : 1.0; }
// The cycle lasts 2 s for 2 units, so x equals the seconds passed; the stop at 1.5 s leaves it at
// 1.5, short of the end value.
double oneShotStoppedEarly(double s) { return s < 1.5 ? s : 1.5; }
// The target's own 7 shows until the sensor starts. Then x jumps to 0, reaches 2 within one second
// and holds: 3.2 s gives 0.4.
double startsLater(double s) { return s < 3 ? 7 : (s - 3 < 1 ? 2 * (s - 3) : 2); }
// The same sawtooth as in the first case but without an end, because the past stop is not applied
// to the assumed start at load.
double idleStartedAtLoad(double s) { return 2 * (s - std::floor(s)); }

// The cases cover a stop within a loop, a stop within a single cycle, a late start and a sensor
// already stopped at load. Only the last of them is expected to produce a message.
const TimingCase kTimings[] = {
    {"looping, stopped at 3.5 s", "cycleInterval 1 loop TRUE stopTime 3.5", 0, holdFractionOfStop, ""},
    {"one cycle, stopped before its end", "cycleInterval 2 stopTime 1.5", 0, oneShotStoppedEarly, ""},
    {"starting at 3 s", "cycleInterval 1 startTime 3", 7, startsLater, ""},
    {"idle at load", "cycleInterval 1 loop TRUE startTime -1 stopTime 0", 0, idleStartedAtLoad,
     "TimeSensor \"Clock\" waits for an event to start it; its animations are converted as if it started at load\n"},
};

TEST(AnimationTiming, SensorsRunAsOnAClockStartedAtLoad)
{
    for (const TimingCase& c : kTimings) {
        SCOPED_TRACE(c.what);
        // The values of c.own and c.sensor are the only parts that change between cases. Clock
        // must keep its name, because the expected warning quotes it.
        const std::string world = std::string("#VRML V2.0 utf8\n") + "DEF Mover Transform { translation " +
                                  std::to_string(c.own) + " 0 0 children Shape { geometry Box {} } }\n" +
                                  "DEF Clock TimeSensor { " + c.sensor + " }\n" +
                                  "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 2 0 0] }\n"
                                  "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
                                  "ROUTE Path.value_changed TO Mover.set_translation\n";
        const ta::ConverterResult run = ta::runConverter(world, "-w");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(structuralFaults(run.scene), "");
        EXPECT_EQ(run.errors, c.warning);
        const ta::Scene scene(run.scene);
        const ta::Node* mover = scene.byName("Mover");
        ASSERT_NE(mover, nullptr);
        // Several times lie close to the points where the behaviour changes, such as 2.95 and 3.2
        // around the late start, and 3.5 and 3.6 at and after the stop. The whole seconds in the
        // list, other than 0, are passed over below.
        for (double seconds : {0.0, 0.3, 0.5, 1.25, 1.5, 1.9, 2.95, 3.0, 3.2, 3.5, 3.6, 3.99, 4.5, 6.1, 11.3}) {
            // Times on cycle boundaries jump; VRML sends 1 there, a curve may show either side.
            if (seconds == std::floor(seconds) && seconds > 0) continue;
            // No -t option is given, so one second is 24 units of the default film time.
            EXPECT_NEAR(scene.localMatrixAt(*mover, seconds * 24).point({0, 0, 0}).x, c.expected(seconds), kTolerance)
                << seconds << " s";
        }
    }
}

TEST(AnimationTiming, SensorsStartedByRoutesAreIdleUnlessTheyLoop)
{
    // A Script started by a touch starts the first sensor (its startTime lies long past, its
    // one cycle is over); the second loops without a stop, so VRML runs it from load although
    // a route restarts it; a touch starts the third directly (its stop before any touch no
    // longer counts once it is started, so it cycles).
    const std::string world =
        "#VRML V2.0 utf8\n"
        "DEF Mover Transform { children [ DEF Touch TouchSensor {} Shape { geometry Box {} } ] }\n"
        "DEF Other Transform { children Shape { geometry Box {} } }\n"
        "DEF Third Transform { children [ DEF Push TouchSensor {} Shape { geometry Box {} } ] }\n"
        "DEF Clock TimeSensor { cycleInterval 2 }\n"
        "DEF Spin TimeSensor { cycleInterval 2 loop TRUE }\n"
        "DEF Press TimeSensor { cycleInterval 2 loop TRUE stopTime 5 }\n"
        "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 2 0 0] }\n"
        "DEF Path2 PositionInterpolator { key [0 1] keyValue [0 0 0, 0 2 0] }\n"
        "DEF Path3 PositionInterpolator { key [0 1] keyValue [0 0 0, 0 0 2] }\n"
        "DEF Go Script { eventIn SFTime touched eventOut SFTime start url \"javascript: function touched(t) { start = t; }\" }\n"
        "ROUTE Touch.touchTime TO Go.touched\n"
        "ROUTE Go.start TO Clock.set_startTime\n"
        "ROUTE Clock.cycleTime TO Spin.set_startTime\n"
        "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
        "ROUTE Spin.fraction_changed TO Path2.set_fraction\n"
        "ROUTE Path.value_changed TO Mover.set_translation\n"
        "ROUTE Path2.value_changed TO Other.set_translation\n"
        "ROUTE Push.touchTime TO Press.set_startTime\n"
        "ROUTE Press.fraction_changed TO Path3.set_fraction\n"
        "ROUTE Path3.value_changed TO Third.set_translation\n";
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Clock and Press depend on an event and must be named in the output; Spin is restarted by a
    // route as well but already runs from load, so a message about it would be wrong.
    EXPECT_NE(run.errors.find("TimeSensor \"Clock\" waits for an event to start it"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("TimeSensor \"Spin\" waits"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("TimeSensor \"Press\" waits for an event to start it"), std::string::npos) << run.errors;
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    const ta::Node* mover = scene.byName("Mover");
    const ta::Node* other = scene.byName("Other");
    const ta::Node* third = scene.byName("Third");
    ASSERT_TRUE(mover && other && third);
    // None of the times is a multiple of the 2 s cycle, where the looping curves jump from 2 back
    // to 0.
    for (double seconds : {0.5, 1.5, 2.5, 3.5, 5.5, 6.7}) {
        // Clock does not loop, so its single cycle is shown from load and x then holds at 2.
        EXPECT_NEAR(scene.localMatrixAt(*mover, seconds * 24).point({0, 0, 0}).x, std::min(seconds, 2.0), kTolerance);
        EXPECT_NEAR(scene.localMatrixAt(*other, seconds * 24).point({0, 0, 0}).y, std::fmod(seconds, 2.0), kTolerance);
        // The stopTime of 5 must not freeze the motion: at 5.5 s z is 1.5 and at 6.7 s it is 0.7,
        // whereas a stop at 5 s would have left it at 1.
        EXPECT_NEAR(scene.localMatrixAt(*third, seconds * 24).point({0, 0, 0}).z, std::fmod(seconds, 2.0), kTolerance);
    }
}

// ---- Colours, rotations under a scaleOrientation, written numbers ---------------------------

TEST(AnimationValues, ColourFromAGreyTakesTheOtherHue)
{
    // Black -> blue and white -> green half-way, in HSV with the grey taking the other's hue.
    const std::string world =
        "#VRML V2.0 utf8\n"
        "Shape { appearance Appearance { material DEF Paint Material {} } geometry Box {} }\n"
        "DEF Clock TimeSensor { cycleInterval 1 }\n"
        "DEF Fade ColorInterpolator { key [0 0.5 1] keyValue [0 0 0, 0 0 1, 1 1 1] }\n"
        "DEF Glow ColorInterpolator { key [0 1] keyValue [1 1 1, 0 1 0] }\n"
        "ROUTE Clock.fraction_changed TO Fade.set_fraction\n"
        "ROUTE Clock.fraction_changed TO Glow.set_fraction\n"
        "ROUTE Fade.value_changed TO Paint.set_diffuseColor\n"
        "ROUTE Glow.value_changed TO Paint.set_emissiveColor\n";
    const ta::ConverterResult run = ta::runConverter(world);
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    const std::vector<const ta::Node*> shaders = scene.ofType("lambert");
    ASSERT_EQ(shaders.size(), 1u);
    // The diffuse curves hold the colour before the shader's own factor, so the probes of the
    // diffuse colour are multiplied by it before they are compared.
    const double diffuse = scene.numbers(*shaders.front(), ".diffuse").at(0);
    struct Probe {
        const char* plug;
        double seconds;
        double expected;
        // What the curve's value is multiplied by to give the visible colour; 1 for the
        // incandescence, which has no such factor.
        double factor;
    };
    // The first row would show a wrong hue: if black kept hue 0, the shorter way to blue would
    // pass hue 300 and red would be 0.5 instead of 0.25. For the glow, white takes green's hue of
    // 120, so half-way it has saturation 0.5 and value 1, which is (0.5, 1, 0.5).
    const Probe probes[] = {
        // Half-way from black to blue: hue 240, saturation and value 0.5; blue to white: value 1.
        {"colorR", 0.25, 0.25, diffuse}, {"colorG", 0.25, 0.25, diffuse}, {"colorB", 0.25, 0.5, diffuse},
        {"colorR", 0.75, 0.5, diffuse},  {"colorB", 0.75, 1.0, diffuse},
        {"incandescenceR", 0.5, 0.5, 1},       {"incandescenceG", 0.5, 1.0, 1}, {"incandescenceB", 0.5, 0.5, 1},
    };
    for (const Probe& p : probes) {
        ta::AnimCurve curve;
        ASSERT_TRUE(scene.curveDriving(*shaders.front(), p.plug, curve)) << p.plug;
        EXPECT_NEAR(curve.evaluate(p.seconds * 24) * p.factor, p.expected, kTolerance) << p.plug << " " << p.seconds;
    }
}

TEST(AnimationValues, RotationUnderAScaleOrientationIsExact)
{
    const std::string world =
        "#VRML V2.0 utf8\n"
        "DEF Skewed Transform { translation 1 0 0 scale 1 2 3 scaleOrientation 0 0 1 0.5\n"
        "  children Shape { geometry Box {} } }\n"
        "DEF Clock TimeSensor { cycleInterval 4 }\n"
        "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 1 0 0, 1 1 0 2] }\n"
        "ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
        "ROUTE Turn.value_changed TO Skewed.set_rotation\n";
    const ta::ConverterResult run = ta::runConverter(world, "-w");
    // Unlike an animated scale, an animated rotation under a scaleOrientation must go through
    // without a message.
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    const ta::Node* skewed = scene.byName("Skewed");
    ASSERT_NE(skewed, nullptr);
    // The scale acts along axes turned by 0.5 rad, so it is enclosed by that turn and its inverse.
    // The inverse is the same axis with the opposite angle.
    const ta::Mat4 sr = ta::Mat4::axisAngle({0, 0, 1}, 0.5), srInverse = ta::Mat4::axisAngle({0, 0, 1}, -0.5);
    // The list includes the first key, the last key at 4 s and a time after the end, where the
    // last rotation must hold.
    for (double seconds : {0.0, 0.6, 1.3, 2.0, 3.1, 4.0, 5.5}) {
        const double f = std::min(seconds / 4, 1.0);
        // Both keys' axes differ: slerp from identity is a turn about the second axis.
        const ta::Mat4 expected = ta::Mat4::translation({1, 0, 0}) * ta::Mat4::axisAngle({1, 1, 0}, 2 * f) * sr *
                                  ta::Mat4::scaling({1, 2, 3}) * srInverse;
        // The product of a turn and a skewed scale contains shear, so the whole matrix is compared
        // and not its rotation and scale separately.
        expectSameMatrix(scene.localMatrixAt(*skewed, seconds * 24), expected, std::to_string(seconds) + " s");
    }
}

TEST(AnimationValues, WrittenNumbersAreFiniteAndNeverNegativeZero)
{
    // A translation without rotation, and a blend across nearly the whole float range.
    const std::string world =
        "#VRML V2.0 utf8\n"
        "DEF Mover Transform { children Shape { geometry Box {} } }\n"
        "DEF Far Transform { children Shape { geometry Box {} } }\n"
        "DEF Clock TimeSensor { cycleInterval 1 }\n"
        "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 0 -0.0000001 -1] }\n"
        "DEF Wide PositionInterpolator { key [0 1] keyValue [-3e38 0 0, 3e38 0 0] }\n"
        "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 0] }\n"
        "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
        "ROUTE Clock.fraction_changed TO Wide.set_fraction\n"
        "ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
        "ROUTE Path.value_changed TO Mover.set_translation\n"
        "ROUTE Turn.value_changed TO Mover.set_rotation\n"
        "ROUTE Wide.value_changed TO Far.set_translation\n";
    const ta::ConverterResult run = ta::runConverter(world);
    // Rounded to six decimals, a tiny negative number such as -0.0000001 would be printed as a
    // zero with a minus sign. The keys of Path are chosen to produce such values.
    EXPECT_EQ(run.scene.find("-0.000000"), std::string::npos);
    EXPECT_EQ(structuralFaults(run.scene), "");
    const ta::Scene scene(run.scene);
    const ta::Node* far = scene.byName("Far");
    ASSERT_NE(far, nullptr);
    ta::AnimCurve curve;
    // Far moves from -3e38 to 3e38. Both ends fit into a float, but their difference of 6e38 does
    // not, so a blend that forms the difference in single precision would overflow to infinity.
    ASSERT_TRUE(scene.curveDriving(*far, "tx", curve));
    // Dividing by 3e38 brings the values to the range -1 to 1, where a small absolute tolerance
    // has a meaning: f = 0.25 gives -0.5.
    for (double f : {0.0, 0.25, 0.75, 1.0})
        EXPECT_NEAR(curve.evaluate(f * 24) / 3e38, -1 + 2 * f, 1e-6) << f;
}

}  // namespace
