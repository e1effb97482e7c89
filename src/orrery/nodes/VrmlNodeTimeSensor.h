// The TimeSensor node: a clock that, while active, sends the time, the fraction of
// the current cycle and the start of each cycle. It registers with its scene,
// whose time update drives it (nothing in this program runs that update).
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

// How a TimeSensor runs on a clock that reads 0 when the world is loaded (seconds).
struct TimeSensorRun {
    // VRML leaves the sensor inactive at load, waiting for an event to set its startTime;
    // the run describes it as if started at load for one cycle (for ever when it loops).
    bool idleAtLoad = false;
    double start = 0.0;
    double interval = 1.0;
    bool loop = false;
    // When the sensor stops (the value reached then is kept), or infinity for a loop that
    // never stops.
    double end = 0.0;
};

class VrmlNodeTimeSensor : public VrmlNodeOf<VrmlNodeTimeSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "TimeSensor";

    explicit VrmlNodeTimeSensor(VrmlScene* scene = nullptr);
    ~VrmlNodeTimeSensor() override;

    VrmlNodeTimeSensor* asTimeSensor() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    // cycleInterval and startTime are ignored while the sensor runs; turning
    // enabled off stops a running sensor. Other events are handled as for any node.
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    virtual double getCycleInterval() const { return cycleInterval_.get(); }
    virtual bool getEnabled() const { return enabled_.get(); }
    virtual bool getLoop() const { return loop_.get(); }
    virtual double getStartTime() const { return startTime_.get(); }
    virtual double getStopTime() const { return stopTime_.get(); }

    bool isActive() const { return isActive_.get(); }

    // The run from load: startTime and stopTime read as times on the load clock, stopTime
    // counting only when it is after startTime; a sensor not running at load is idle.
    // `startDriven`: routes set the startTime, so the file's startTime is a time long past
    // (only a loop without a stop after it runs at load).
    TimeSensorRun runFromLoad(bool startDriven = false) const;
    // The fraction sent at `time` by a sensor started at `start`: the end of each cycle
    // sends 1, the rest of it the part of the cycle gone by.
    static double cycleFraction(double time, double start, double interval);

    // The scene's time update: starts, advances and stops the clock at time `now`.
    void update(double now);

private:
    friend VrmlNodeOf;
    VrmlNodeTimeSensor(const VrmlNodeTimeSensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    // Fraction of the current cycle at `time`, as sent in fraction_changed.
    double fractionAt(double time) const;
    void stop(double timeStamp, double stopAt);

    VrmlSFTime cycleInterval_{1.0};
    VrmlSFBool enabled_{true};
    VrmlSFBool loop_{false};
    VrmlSFTime startTime_{0.0};
    VrmlSFTime stopTime_{0.0};
    VrmlSFBool isActive_{false};
    double lastTime_ = -1.0;  // time of the last update
};

}  // namespace orrery
