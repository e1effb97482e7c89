// Pointer events passed to TouchSensor and PlaneSensor by their group.
#include "orrery/field/Fields.h"
#include "orrery/nodes/Sensors.h"
#include "support/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Strings = std::vector<std::string>;

// The arguments of activate are the time, whether the pointer is over the geometry, whether the
// button is down, and the hit point. The four calls are moving on, pressing, releasing and moving
// off.
TEST(TouchSensorTest, HoverPressAndReleaseOverTheGeometry)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeTouchSensor> sensor(new VrmlNodeTouchSensor(&scene));
    for (const char* eventOut : {"isOver", "isActive", "hitPoint_changed", "touchTime"})
        probe.listenTo(*sensor, eventOut);

    const double point[3] = {1, 2, 3};
    sensor->activate(1.0, true, false, point);
    sensor->activate(2.0, true, true, point);
    sensor->activate(3.0, true, false, point);
    sensor->activate(4.0, false, false, point);
    scene.update(4.0);

    // The order within a call matters: hitPoint_changed comes before isActive, and touchTime
    // follows isActive FALSE. The hit point is sent again for each call over the geometry even
    // though it has not moved, but not when the pointer leaves.
    EXPECT_EQ(probe.events, (Strings{"isOver TRUE", "hitPoint_changed 1 2 3", "hitPoint_changed 1 2 3",
                                     "isActive TRUE", "hitPoint_changed 1 2 3", "isActive FALSE",
                                     "touchTime 3", "isOver FALSE"}));
    // The touch is dated by the release at 3, not by the press at 2.
    EXPECT_DOUBLE_EQ(sensor->touchTime(), 3.0);
}

// The press is over the geometry but the release is not, so the sensor becomes inactive without
// sending touchTime.
TEST(TouchSensorTest, ReleaseAwayFromTheGeometryIsNoTouch)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeTouchSensor> sensor(new VrmlNodeTouchSensor(&scene));
    probe.listenTo(*sensor, "touchTime");

    const double point[3] = {0, 0, 0};
    sensor->activate(1.0, true, true, point);
    sensor->activate(2.0, false, false, point);
    scene.update(2.0);

    EXPECT_TRUE(probe.events.empty());
    EXPECT_FALSE(sensor->isActive());
}

// The translation is the drag point minus the press point, clamped per axis: x is 5 - 1 = 4, cut
// to 2, and y is -3 - 1 = -4, cut to -1. The z of 7 is dropped, as the sensor moves in its own XY
// plane.
TEST(PlaneSensorTest, DragIsClampedAndKeptAsOffset)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodePlaneSensor> sensor(new VrmlNodePlaneSensor(&scene));
    sensor->setField("minPosition", VrmlSFVec2f(0, -1));
    sensor->setField("maxPosition", VrmlSFVec2f(2, 1));
    for (const char* eventOut : {"isActive", "translation_changed", "offset_changed"})
        probe.listenTo(*sensor, eventOut);

    const double press[3] = {1, 1, 0};
    const double drag[3] = {5, -3, 7};
    sensor->activate(1.0, true, true, press);
    sensor->activate(2.0, true, true, drag);
    sensor->activate(3.0, true, false, drag);
    scene.update(3.0);

    // The press itself sends no translation. The release stores the clamped result as the offset,
    // not the raw 4 -4.
    EXPECT_EQ(probe.events, (Strings{"isActive TRUE", "translation_changed 2 -1 0", "isActive FALSE",
                                     "offset_changed 2 -1 0"}));
    EXPECT_FLOAT_EQ(sensor->getOffset().x(), 2.0f);
}

// A maximum below the minimum switches clamping off for that axis. With the defaults this holds
// for both, so -4 and 9 pass through unchanged.
TEST(PlaneSensorTest, UnboundedWhenMinimumExceedsMaximum)
{
    VrmlNodePlaneSensor sensor;   // defaults: min 0 0, max -1 -1
    sensor.setField("autoOffset", VrmlSFBool(false));
    const double press[3] = {0, 0, 0};
    const double drag[3] = {-4, 9, 0};
    sensor.activate(1.0, true, true, press);
    sensor.activate(2.0, true, true, drag);
    sensor.activate(3.0, true, false, drag);
    EXPECT_FLOAT_EQ(sensor.translation().x(), -4.0f);
    EXPECT_FLOAT_EQ(sensor.translation().y(), 9.0f);
    EXPECT_FLOAT_EQ(sensor.getOffset().x(), 0.0f);   // without autoOffset the offset stays
}

}  // namespace
