// The six interpolators: where a fraction falls on the keys, the blend of each
// value type (linear, HSV with the hue taken the short way, orientation across
// 2 pi, spherical normals) and the cases that compute nothing.
#include "orrery/field/Fields.h"
#include "orrery/nodes/Interpolators.h"
#include "support/NodeTestSupport.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using MakeNode = std::function<VrmlNode*(VrmlScene*)>;
using MakeValues = std::function<VrmlField*()>;

// Returns a factory rather than a node, because the case tables are built before a test has a
// scene. Each test calls it with its own scene and takes hold of the new node through a NodeRef.
template <class Node> MakeNode make()
{
    return [](VrmlScene* scene) -> VrmlNode* { return new Node(scene); };
}

// Describes a keyValue list as flat numbers, whatever the element type: {0, 0, 0, 2, 4, 6} makes
// two vectors for VrmlMFVec3f but six values for VrmlMFFloat.
template <class List> MakeValues values(std::vector<float> scalars)
{
    // The numbers are captured by value, since the parameter is gone by the time a test calls the
    // factory. Passing a copy on leaves the captured list intact for another call.
    return [scalars]() -> VrmlField* { return new List(std::vector<float>(scalars)); };
}

struct InterpolationCase {
    const char* label;
    MakeNode makeNode;
    std::vector<float> key;
    // A factory because the list type differs from case to case. The caller owns the field it
    // returns.
    MakeValues keyValue;
    // May lie outside the keys: -1, 2 and 5 are used to reach the ends of the lists.
    float fraction;
    // A list of several vectors is printed in brackets, as in "[1 1 1, 2 2 2 ]", while a list of
    // one is printed bare, as in "0.5 0.5 0.5".
    const char* expected;   // value_changed as printed
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const InterpolationCase& c, std::ostream* out) { *out << c.label; }

class InterpolationTest : public ::testing::TestWithParam<InterpolationCase> {
protected:
    // Must stay declared before the probe, which is given the scene's address when it is
    // constructed and is destroyed before it.
    VrmlScene scene_;
    EventProbe probe_{&scene_};
};

TEST_P(InterpolationTest, SendsTheValueAtTheFraction)
{
    const InterpolationCase& c = GetParam();
    NodeRef<VrmlNode> node(c.makeNode(&scene_));
    node->setField("key", VrmlMFFloat(std::vector<float>(c.key)));
    // The node receives the field by reference, so the list stays owned here and is deleted at the
    // end of the test.
    std::unique_ptr<VrmlField> keyValue(c.keyValue());
    node->setField("keyValue", *keyValue);
    probe_.listenTo(*node, "value_changed");

    const VrmlSFFloat fraction(c.fraction);
    node->eventIn(1.0, "set_fraction", &fraction);
    // The update uses the same time as the event and has to come before the probe is read.
    scene_.update(1.0);

    // Comparing the whole list also catches a second, unwanted event, not just a wrong value.
    EXPECT_EQ(probe_.events, std::vector<std::string>{std::string("value_changed ") + c.expected});
}

// Some results worked out. At 0.75, halfway from key 0.5 to key 1, the scalars 10 and 0 give 5.
// Red (hue 0) and magenta (hue 300 degrees) meet at 330, which is 1 0 0.5. A turn of 1 about 0 -1
// 0 equals -1 about 0 1 0, so the middle angle is 0. Normals 90 degrees apart each weigh sin 45 /
// sin 90 = 0.707107 at the middle; opposite ones have a sine of 0 to divide by, so they blend as
// 0.75 - 0.25 = 0.5. Three coordinates over two keys leave one per key, and 9 9 9 is ignored.
const InterpolationCase kInterpolationCases[] = {
    {"ScalarMidway", make<VrmlNodeScalarInt>(), {0, 1}, values<VrmlMFFloat>({10, 20}), 0.5f, "15"},
    {"ScalarBeforeFirstKey", make<VrmlNodeScalarInt>(), {0, 1}, values<VrmlMFFloat>({10, 20}), -1.0f, "10"},
    {"ScalarAfterLastKey", make<VrmlNodeScalarInt>(), {0, 1}, values<VrmlMFFloat>({10, 20}), 2.0f, "20"},
    {"ScalarSecondSegment", make<VrmlNodeScalarInt>(), {0, 0.5f, 1}, values<VrmlMFFloat>({0, 10, 0}),
     0.75f, "5"},
    {"ScalarOnSharedKeyTakesEarlierSegmentEnd", make<VrmlNodeScalarInt>(), {0, 0.5f, 1},
     values<VrmlMFFloat>({0, 10, 0}), 0.5f, "10"},
    {"ScalarSingleKeyAtFraction", make<VrmlNodeScalarInt>(), {0.5f}, values<VrmlMFFloat>({7}), 0.5f, "7"},
    {"PositionMidway", make<VrmlNodePositionInt>(), {0, 1}, values<VrmlMFVec3f>({0, 0, 0, 2, 4, 6}),
     0.5f, "1 2 3"},
    {"ColorHueTakesTheShortWayRound", make<VrmlNodeColorInt>(), {0, 1},
     values<VrmlMFColor>({1, 0, 0, 1, 0, 1}), 0.5f, "1 0 0.5"},
    {"ColorHueWithoutWrap", make<VrmlNodeColorInt>(), {0, 1}, values<VrmlMFColor>({1, 0, 0, 0, 1, 0}),
     0.5f, "1 1 0"},
    {"OrientationOppositeAxisIsFlipped", make<VrmlNodeOrientationInt>(), {0, 1},
     values<VrmlMFRotation>({0, 1, 0, 1, 0, -1, 0, 1}), 0.5f, "0 1 0 0"},
    {"NormalSphericalWeights", make<VrmlNodeNormalInt>(), {0, 1}, values<VrmlMFVec3f>({1, 0, 0, 0, 1, 0}),
     0.5f, "0.707107 0.707107 0"},
    {"NormalOppositeVectorsBlendLinearly", make<VrmlNodeNormalInt>(), {0, 1},
     values<VrmlMFVec3f>({1, 0, 0, -1, 0, 0}), 0.25f, "0.5 0 0"},
    {"CoordinateTwoVectorsPerKey", make<VrmlNodeCoordinateInt>(), {0, 1},
     values<VrmlMFVec3f>({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}), 0.5f, "[1 1 1, 2 2 2 ]"},
    {"CoordinateUnevenListIgnoresTheRest", make<VrmlNodeCoordinateInt>(), {0, 1},
     values<VrmlMFVec3f>({0, 0, 0, 1, 1, 1, 9, 9, 9}), 0.5f, "0.5 0.5 0.5"},
    {"CoordinateAfterLastKey", make<VrmlNodeCoordinateInt>(), {0, 1},
     values<VrmlMFVec3f>({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}), 5.0f, "[2 2 2, 3 3 3 ]"},
};

// The label becomes part of the test's name, so it must be unique within the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, InterpolationTest, ::testing::ValuesIn(kInterpolationCases),
                         [](const auto& info) { return std::string(info.param.label); });

// 6.2 is about -0.083 when counted back from 2 pi, so halfway from 0.1 the angle is about 0.008. A
// plain average of the two numbers would give 3.15, pointing almost the opposite way.
TEST(OrientationInterpolatorTest, AnglesCloseAcrossTwoPiMeetNearZero)
{
    // No scene is needed, as the result is read straight from the node and not through an event.
    VrmlNodeOrientationInt node;
    node.setField("key", VrmlMFFloat(std::vector<float>{0, 1}));
    node.setField("keyValue", VrmlMFRotation(std::vector<float>{0, 1, 0, 0.1f, 0, 1, 0, 6.2f}));
    const VrmlSFFloat half(0.5f);
    node.eventIn(1.0, "set_fraction", &half);

    const float angle = node.value().angle();
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, kTwoPi);
    // Accepts both sides of zero, because a result slightly below it appears as an angle just
    // under 2 pi.
    EXPECT_TRUE(angle < 0.05f || angle > kTwoPi - 0.05f) << angle;   // not near 3.15
    EXPECT_FLOAT_EQ(node.value().y(), 1.0f);
}

// Has no expected text and no fraction: the result is the absence of an event, and each case is
// run at 0.5.
struct SilentCase {
    const char* label;
    MakeNode makeNode;
    std::vector<float> key;
    MakeValues keyValue;
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.label; }

class NothingToInterpolateTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(NothingToInterpolateTest, SendsNothing)
{
    const SilentCase& c = GetParam();
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNode> node(c.makeNode(&scene));
    node->setField("key", VrmlMFFloat(std::vector<float>(c.key)));
    std::unique_ptr<VrmlField> keyValue(c.keyValue());
    node->setField("keyValue", *keyValue);
    probe.listenTo(*node, "value_changed");

    // Lies within the keys of the cases that have two or three of them, so silence there comes
    // from the short value list and not from the fraction.
    const VrmlSFFloat fraction(0.5f);
    node->eventIn(1.0, "set_fraction", &fraction);
    scene.update(1.0);
    EXPECT_TRUE(probe.events.empty());
}

// There are two reasons for silence: no keys at all, or fewer values than keys. Values are counted
// in whole elements, so the six numbers of the position case are two vectors for three keys.
const SilentCase kSilentCases[] = {
    {"ScalarWithoutKeys", make<VrmlNodeScalarInt>(), {}, values<VrmlMFFloat>({1, 2})},
    {"ScalarWithFewerValuesThanKeys", make<VrmlNodeScalarInt>(), {0, 1}, values<VrmlMFFloat>({1})},
    {"PositionWithFewerValuesThanKeys", make<VrmlNodePositionInt>(), {0, 0.5f, 1},
     values<VrmlMFVec3f>({0, 0, 0, 1, 1, 1})},
    {"ColorWithoutValues", make<VrmlNodeColorInt>(), {0, 1}, values<VrmlMFColor>({})},
    {"OrientationWithFewerValuesThanKeys", make<VrmlNodeOrientationInt>(), {0, 1},
     values<VrmlMFRotation>({0, 1, 0, 1})},
    {"CoordinateWithoutKeys", make<VrmlNodeCoordinateInt>(), {}, values<VrmlMFVec3f>({1, 1, 1})},
    {"NormalWithoutKeys", make<VrmlNodeNormalInt>(), {}, values<VrmlMFVec3f>({1, 0, 0})},
};

INSTANTIATE_TEST_SUITE_P(Cases, NothingToInterpolateTest, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(InterpolatorEventTest, FractionOfAnotherTypeIsReported)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeScalarInt> node(new VrmlNodeScalarInt(&scene));
    node->setField("key", VrmlMFFloat(std::vector<float>{0, 1}));
    node->setField("keyValue", VrmlMFFloat(std::vector<float>{10, 20}));
    probe.listenTo(*node, "value_changed");

    SystemCapture capture;
    // Holds the same number as a valid fraction, which would give 15 here, so the type is the only
    // thing that can cause the refusal.
    const VrmlSFTime notAFraction(0.5);
    node->eventIn(1.0, "set_fraction", &notAFraction);
    scene.update(1.0);

    // The message uses the node's VRML name, ScalarInterpolator, and not the C++ class name.
    EXPECT_EQ(capture.errors(),
              "Invalid type for ScalarInterpolator eventIn set_fraction (expected SFFloat).\n");
    EXPECT_TRUE(probe.events.empty());
    // The refused event must not alter the stored value either; it is still 0.
    EXPECT_FLOAT_EQ(node->value().get(), 0.0f);
}

// An event that is not set_fraction is handled as a write to an exposed field: set_key replaces
// the keys and is answered by key_changed.
TEST(InterpolatorEventTest, OtherEventsReachTheExposedFieldsAndLeaveTheNodeUnchanged)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodePositionInt> node(new VrmlNodePositionInt(&scene));
    probe.listenTo(*node, "key_changed");

    const VrmlMFFloat keys(std::vector<float>{0, 2});
    node->eventIn(1.0, "set_key", &keys);
    scene.update(1.0);

    EXPECT_EQ(node->getKey().size(), 2u);
    EXPECT_EQ(probe.events, std::vector<std::string>{"key_changed [0, 2 ]"});
    // The keys have just been replaced, yet the changed flag must stay clear after such an event.
    EXPECT_FALSE(node->changedFlag());
}

}  // namespace
