// TimeSensor: the eventIns that a running clock ignores, stopping through
// enabled, and the clock's own time update. Delivering events runs the scene's
// time update, which advances a running clock too, so the tests that check
// eventIns send them at the time of the clock's last update.
#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "support/NodeTestSupport.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Strings = std::vector<std::string>;

// The scene has to be constructed before the probe and the sensor, which both take its address,
// and it is destroyed after them because members go in reverse order. Keep scene_ as the first
// member.
class TimeSensorTest : public ::testing::Test {
protected:
    TimeSensorTest() : sensor_(new VrmlNodeTimeSensor(&scene_)) { sensor_->setName("Clock"); }

    void listen(std::initializer_list<const char*> eventOuts)
    {
        for (const char* eventOut : eventOuts) probe_.listenTo(*sensor_, eventOut);
    }

    // A looping clock started at time 0 becomes active at its first update.
    void start()
    {
        // setField is used here, not eventIn, so no loop event has to be sorted out of a test's
        // list. The start time stays at 0 and the cycle at 1 second, the values the fraction
        // checks below count from.
        sensor_->setField("loop", VrmlSFBool(true));
        sensor_->update(0.5);
        // Delivers the events of the activation so that the clear below can drop them. Without
        // this call they would turn up in front of the events of the first send().
        scene_.update(0.5);
        ASSERT_TRUE(sensor_->isActive());
        probe_.events.clear();
    }

    // An event sent by the sensor reaches probe_ when the scene delivers it, so each eventIn is
    // followed by a scene update at the same time.
    void send(const char* eventName, const VrmlField& value, double time)
    {
        sensor_->eventIn(time, eventName, &value);
        scene_.update(time);
    }

    VrmlScene scene_;
    EventProbe probe_{&scene_};
    NodeRef<VrmlNodeTimeSensor> sensor_;
};

TEST_F(TimeSensorTest, InactiveSensorTakesANewStartTime)
{
    listen({"startTime_changed"});
    send("set_startTime", VrmlSFTime(5.0), 1.0);
    EXPECT_DOUBLE_EQ(sensor_->getStartTime(), 5.0);
    EXPECT_EQ(probe_.events, Strings{"startTime_changed 5"});
}

TEST_F(TimeSensorTest, RunningSensorIgnoresStartTimeAndCycleInterval)
{
    listen({"startTime_changed", "cycleInterval_changed"});
    start();
    send("set_startTime", VrmlSFTime(5.0), 1.0);
    // Sent without the set_ prefix, so both spellings of an eventIn are covered. The expected 0.0
    // and 1.0 below are the values the sensor had before the two events.
    send("cycleInterval", VrmlSFTime(3.0), 1.0);
    EXPECT_DOUBLE_EQ(sensor_->getStartTime(), 0.0);
    EXPECT_DOUBLE_EQ(sensor_->getCycleInterval(), 1.0);
    EXPECT_TRUE(probe_.events.empty());
}

TEST_F(TimeSensorTest, DisablingARunningSensorStopsIt)
{
    listen({"time", "fraction_changed", "isActive", "enabled_changed"});
    start();
    // The clock started at 0 with a cycle of 1 second, so at 2.25 it is a quarter into its third
    // cycle and the last fraction is 0.25. The closing time and fraction come before isActive
    // FALSE, and enabled_changed is last.
    send("set_enabled", VrmlSFBool(false), 2.25);
    EXPECT_FALSE(sensor_->isActive());
    EXPECT_EQ(probe_.events, (Strings{"time 2.25", "fraction_changed 0.25", "isActive FALSE",
                                      "enabled_changed FALSE"}));
}

TEST_F(TimeSensorTest, StoppingOnACycleBoundarySendsAWholeFraction)
{
    listen({"time", "fraction_changed", "isActive", "enabled_changed"});
    start();
    // At 3.0 exactly three cycles have passed and the remainder is 0, yet the fraction expected is
    // 1: the end of the finished cycle, not the start of a next one.
    send("set_enabled", VrmlSFBool(false), 3.0);
    ASSERT_EQ(probe_.events.size(), 4u);
    EXPECT_EQ(probe_.events[1], "fraction_changed 1");
}

TEST_F(TimeSensorTest, DisablingAnInactiveSensorOnlyAnnouncesIt)
{
    listen({"time", "fraction_changed", "isActive", "enabled_changed"});
    send("set_enabled", VrmlSFBool(false), 1.0);
    EXPECT_FALSE(sensor_->getEnabled());
    EXPECT_EQ(probe_.events, Strings{"enabled_changed FALSE"});
}

TEST_F(TimeSensorTest, EveryEventIsTracedAndLeavesTheNodeUnchanged)
{
    SystemCapture capture;
    send("set_loop", VrmlSFBool(true), 1.0);
    send("startTime", VrmlSFTime(2.0), 1.0);
    // The trace quotes the event name as it was sent, with or without set_, after the name given
    // in the constructor.
    EXPECT_EQ(capture.debugs(), "TimeSensor.Clock eventIn set_loop\nTimeSensor.Clock eventIn startTime\n");
    EXPECT_TRUE(sensor_->getLoop());
    EXPECT_FALSE(sensor_->changedFlag());
}

TEST_F(TimeSensorTest, UpdateRunsOneCycleWithoutLoop)
{
    listen({"time", "fraction_changed", "isActive", "cycleTime"});
    // The only cycle runs from 10 to 12, so 10.5 gives the fraction 0.5 / 2 = 0.25 and 11 gives
    // 0.5.
    sensor_->setField("startTime", VrmlSFTime(10.0));
    sensor_->setField("cycleInterval", VrmlSFTime(2.0));

    sensor_->update(9.0);   // before the start
    EXPECT_FALSE(sensor_->isActive());
    sensor_->update(10.5);
    EXPECT_TRUE(sensor_->isActive());
    sensor_->update(11.0);
    sensor_->update(12.5);   // past the end of the only cycle
    EXPECT_FALSE(sensor_->isActive());
    // Delivers what the direct updates sent. The last update came at 12.5, but the closing time is
    // 12, the end of the cycle, with fraction 1. The cycleTime is 10.5, the update at which the
    // clock became active, not the start time 10.
    scene_.update(12.5);

    EXPECT_EQ(probe_.events,
              (Strings{"isActive TRUE", "cycleTime 10.5", "fraction_changed 0.25", "time 10.5",
                       "fraction_changed 0.5", "time 11", "time 12", "fraction_changed 1",
                       "isActive FALSE"}));
}

}  // namespace
