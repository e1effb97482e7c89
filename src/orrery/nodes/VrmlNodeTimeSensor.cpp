/*
 * Runs a clock from a start time, an interval, a loop flag and an optional stop time, and sends
 * events as it goes. The scene is told of the sensor while it belongs to it; each update then
 * compares the new time with the fields to start, advance or stop the clock, with isActive_ as the
 * state between updates. Incoming events change the fields, but timing changes are dropped while
 * the clock runs. Separately, runFromLoad and cycleFraction work out a run in advance without
 * touching that state.
 */
#include "orrery/nodes/VrmlNodeTimeSensor.h"

#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/System.h"
#include "orrery/nodes/SceneKindList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <ostream>
#include <string>

namespace orrery {

namespace {

constexpr SceneKindList kTimeSensors{&VrmlScene::registerTimeSensor,
                                     &VrmlScene::unregisterTimeSensor};

}  // namespace

const VrmlFieldTable& VrmlNodeTimeSensor::fieldTable()
{
    using Self = VrmlNodeTimeSensor;
    using R = VrmlPrintRule;
    // Only isActive among the outgoing events has a member behind it; the other three are declared
    // by name and type, and their values are made when sent.
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::cycleInterval_>("cycleInterval", R::near(1)),
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlExposedField<&Self::loop_>("loop", R::exact(0)),
        vrmlExposedField<&Self::startTime_>("startTime", R::near(0)),
        vrmlExposedField<&Self::stopTime_>("stopTime", R::near(0)),
        vrmlEventOut("cycleTime", VrmlField::SFTIME),
        vrmlEventOut("fraction_changed", VrmlField::SFFLOAT),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
        vrmlEventOut("time", VrmlField::SFTIME),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeTimeSensor::VrmlNodeTimeSensor(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerTimeSensor(this);
}

VrmlNodeTimeSensor::~VrmlNodeTimeSensor()
{
    // The scene was given this pointer, so it must be withdrawn before the node goes away.
    if (scene_) scene_->unregisterTimeSensor(this);
}

void VrmlNodeTimeSensor::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kTimeSensors);
}

TimeSensorRun VrmlNodeTimeSensor::runFromLoad(bool startDriven) const
{
    TimeSensorRun run;
    run.interval = getCycleInterval();
    run.loop = getLoop();
    const double start = getStartTime(), stop = getStopTime();
    // With the defaults, 0 and 0, the stop is not after the start and so sets no limit.
    const bool stopCounts = stop > start;
    // Without startDriven, a start of 5 counts although it lies ahead, and start 0 with interval 1
    // counts because it ends after 0. Start -10 with interval 4 and no loop ended at -6 and is
    // idle, as is a loop from -10 stopped at -2.
    const bool runningAtLoad =
        startDriven ? run.loop && !stopCounts
                    : start > 0.0 || ((run.loop || start + run.interval > 0.0) && !(stopCounts && stop <= 0.0));
    if (!runningAtLoad) {
        run.idleAtLoad = true;
        run.start = 0.0;
        run.end = run.loop ? std::numeric_limits<double>::infinity() : run.interval;
        return run;
    }
    run.start = start;
    run.end = run.loop ? std::numeric_limits<double>::infinity() : start + run.interval;
    // Start 2, interval 5 and stop 4 give min(7, 4) = 4; for a loop the stop replaces infinity.
    if (stopCounts) run.end = std::min(run.end, stop);
    return run;
}

double VrmlNodeTimeSensor::cycleFraction(double time, double start, double interval)
{
    // Written as a negation so that NaN is caught along with zero and negative intervals.
    if (!(interval > 0.0)) return 0.0;
    const double f = std::fmod(time - start, interval) / interval;
    // With start 0 and interval 4, time 6 gives 0.5. Time 8 has remainder 0 and gives 1, the end
    // of a cycle, while time 0 is not after the start and stays 0.
    return f <= 1e-12 && time > start ? 1.0 : f;
}

double VrmlNodeTimeSensor::fractionAt(double time) const
{
    const double interval = cycleInterval_.get();
    const double f = interval > 0.0 ? std::fmod(time - startTime_.get(), interval) : 0.0;
    // Here f is still a remainder in seconds. An interval of zero or less has made it 0, so this
    // returns 1 and never divides by that interval.
    return std::fabs(f) <= 1e-7 ? 1.0 : f / interval;
}

void VrmlNodeTimeSensor::stop(double timeStamp, double stopAt)
{
    // Cleared first because the field itself is the value of the last event below.
    isActive_.set(false);
    emitEvent(timeStamp, "time", VrmlSFTime(stopAt));
    emitEvent(timeStamp, "fraction_changed", VrmlSFFloat(static_cast<float>(fractionAt(stopAt))));
    emitEvent(timeStamp, "isActive", isActive_);
}

void VrmlNodeTimeSensor::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    systemServices->debug("TimeSensor.%s eventIn %s\n", name(), eventName);
    // Both set_startTime and startTime come out as startTime; the full name is kept for the base
    // class.
    const char* fieldName = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;

    const bool timing =
        std::strcmp(fieldName, "cycleInterval") == 0 || std::strcmp(fieldName, "startTime") == 0;
    if (timing) {
        // Changing the timing of a running clock would make it jump: ignored until it stops.
        if (value && !isActive_.get()) {
            setField(fieldName, *value);
            emitEvent(timeStamp, (std::string(fieldName) + "_changed").c_str(), *value);
        }
    } else if (std::strcmp(fieldName, "enabled") == 0) {
        if (value) {
            setField(fieldName, *value);
            // The closing events must go out here, since update sends nothing while the sensor is
            // disabled.
            if (isActive_.get() && !enabled_.get()) stop(timeStamp, timeStamp);
            emitEvent(timeStamp, "enabled_changed", *value);
        }
    } else {
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
    }
    clearChanged();
}

void VrmlNodeTimeSensor::update(double now)
{
    const double start = startTime_.get();
    const double stopAt = stopTime_.get();
    const double interval = cycleInterval_.get();
    // A stop time at or before the start time does not count.
    const bool stopped = stopAt > start && now >= stopAt;
    const bool cycleDone = !loop_.get() && now >= start + interval;

    if (enabled_.get()) {
        if (isActive_.get()) {
            if (stopped || cycleDone) {
                // Reports when the run ended, not when it was noticed: an update at 10.3 for a
                // stop at 10 sends the time 10.
                stop(now, stopped ? stopAt : start + interval);
            } else {
                // Compares whole cycles gone by: with start 0 and interval 2, going from 3.9 to
                // 4.1 moves the count from 1 to 2 and sends cycleTime. Several cycles passed in
                // one step still send it once.
                if (interval > 0.0 && lastTime_ >= start &&
                    std::floor((now - start) / interval) >
                        std::floor((lastTime_ - start) / interval))
                    emitEvent(now, "cycleTime", VrmlSFTime(now));
                emitEvent(now, "fraction_changed",
                          VrmlSFFloat(static_cast<float>(fractionAt(now))));
                emitEvent(now, "time", VrmlSFTime(now));
            }
        } else if (now >= start && !stopped && !cycleDone) {
            // Reached only inside the run, so a single cycle that began and ended between two
            // updates sends nothing.
            isActive_.set(true);
            emitEvent(now, "isActive", isActive_);
            emitEvent(now, "cycleTime", VrmlSFTime(now));
            emitEvent(now, "fraction_changed", VrmlSFFloat(static_cast<float>(fractionAt(now))));
            emitEvent(now, "time", VrmlSFTime(now));
        }
    }
    // Must follow the cycle comparison, which needs the previous update's time. It is set while
    // disabled too.
    lastTime_ = now;
    // A running clock wants the next update as soon as possible.
    if (isActive_.get() && scene_) scene_->requestUpdateWithin(0.0);
}

}  // namespace orrery
