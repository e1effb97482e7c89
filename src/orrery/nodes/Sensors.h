// The sensors of user input and position: CylinderSensor, PlaneSensor,
// ProximitySensor, SphereSensor, TouchSensor and VisibilitySensor. They keep the
// last value of each eventOut they send as a member. Pointer events reach the
// touch and plane sensors through their group (`activate`); the other sensors
// would be driven by the scene's drawing, which nothing starts in this system.
// Every sensor starts out marked changed, so that the first drawing sees it.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/field/VrmlSFVec2f.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeCylinderSensor : public VrmlNodeOf<VrmlNodeCylinderSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "CylinderSensor";

    explicit VrmlNodeCylinderSensor(VrmlScene* scene = nullptr);

    bool getAutoOffset() const { return autoOffset_.get(); }
    float getDiskAngle() const { return diskAngle_.get(); }
    bool getEnabled() const { return enabled_.get(); }
    float getMaxAngle() const { return maxAngle_.get(); }
    float getMinAngle() const { return minAngle_.get(); }
    float getOffset() const { return offset_.get(); }
    bool isActive() const { return isActive_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeCylinderSensor(const VrmlNodeCylinderSensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool autoOffset_{true};
    VrmlSFFloat diskAngle_{0.262f};
    VrmlSFBool enabled_{true};
    VrmlSFFloat maxAngle_{-1.0f};
    VrmlSFFloat minAngle_{0.0f};
    VrmlSFFloat offset_{0.0f};
    VrmlSFBool isActive_{false};
    VrmlSFRotation rotation_{0.0f, 0.0f, 1.0f, 0.0f};
    VrmlSFVec3f trackPoint_;
};

class VrmlNodePlaneSensor : public VrmlNodeOf<VrmlNodePlaneSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "PlaneSensor";

    explicit VrmlNodePlaneSensor(VrmlScene* scene = nullptr);

    VrmlNodePlaneSensor* asPlaneSensor() override { return this; }
    // Remembers the nearest enclosing Transform or Billboard, whose inverse takes
    // pointer positions into the sensor's own coordinates.
    void accumTrans(VrmlNode* transform) override;
    VrmlNode* enclosingTransform() override;

    // A pointer event passed on by the sensor's group. Pressing starts a drag at the
    // point; moving while pressed sends trackPoint_changed and translation_changed
    // (offset plus the distance dragged in the sensor's xy plane, clamped to
    // minPosition..maxPosition on each axis where min <= max); releasing ends the
    // drag and, with autoOffset, keeps the last translation as the new offset.
    void activate(double timeStamp, bool isOver, bool isActive, const double point[3]);

    bool getAutoOffset() const { return autoOffset_.get(); }
    bool getEnabled() const { return enabled_.get(); }
    const VrmlSFVec2f& getMaxPosition() const { return maxPosition_; }
    const VrmlSFVec2f& getMinPosition() const { return minPosition_; }
    const VrmlSFVec3f& getOffset() const { return offset_; }
    bool isActive() const { return isActive_.get(); }
    const VrmlSFVec3f& translation() const { return translation_; }

private:
    friend VrmlNodeOf;
    VrmlNodePlaneSensor(const VrmlNodePlaneSensor& other) = default;
    static const VrmlFieldTable& fieldTable();
    // The pointer position in the sensor's coordinates.
    void toLocal(const double point[3], float local[3]);

    VrmlSFBool autoOffset_{true};
    VrmlSFBool enabled_{true};
    VrmlSFVec2f maxPosition_{-1.0f, -1.0f};
    VrmlSFVec2f minPosition_{0.0f, 0.0f};
    VrmlSFVec3f offset_;
    VrmlSFBool isActive_{false};
    VrmlSFVec3f translation_;
    VrmlSFVec3f trackPoint_;
    VrmlSFVec3f activationPoint_;
    VrmlNode* enclosingTransform_ = nullptr;  // not counted
};

// What ProximitySensor and VisibilitySensor share: a box (center, size) that is
// watched while enabled, and the enter and exit times and isActive they send.
// No type of its own.
class VrmlNodeRegionSensor : public VrmlNodeOf<VrmlNodeRegionSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = nullptr;

    const VrmlSFVec3f& getCenter() const { return center_; }
    bool getEnabled() const { return enabled_.get(); }
    const VrmlSFVec3f& getSize() const { return size_; }
    bool isActive() const { return isActive_.get(); }

protected:
    friend VrmlNodeOf;
    explicit VrmlNodeRegionSensor(VrmlScene* scene) : VrmlNodeOf(scene) { markChanged(); }
    VrmlNodeRegionSensor(const VrmlNodeRegionSensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f center_;
    VrmlSFBool enabled_{true};
    VrmlSFVec3f size_;
    VrmlSFTime enterTime_;
    VrmlSFTime exitTime_;
    VrmlSFBool isActive_{false};
};

class VrmlNodeProximitySensor : public VrmlNodeOf<VrmlNodeProximitySensor, VrmlNodeRegionSensor> {
public:
    static constexpr const char* kTypeName = "ProximitySensor";

    explicit VrmlNodeProximitySensor(VrmlScene* scene = nullptr) : VrmlNodeOf(scene) {}

private:
    friend VrmlNodeOf;
    VrmlNodeProximitySensor(const VrmlNodeProximitySensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFRotation orientation_{0.0f, 0.0f, 1.0f, 0.0f};
    VrmlSFVec3f position_;
};

class VrmlNodeSphereSensor : public VrmlNodeOf<VrmlNodeSphereSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "SphereSensor";

    explicit VrmlNodeSphereSensor(VrmlScene* scene = nullptr);

    bool getAutoOffset() const { return autoOffset_.get(); }
    bool getEnabled() const { return enabled_.get(); }
    const VrmlSFRotation& getOffset() const { return offset_; }
    bool isActive() const { return isActive_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeSphereSensor(const VrmlNodeSphereSensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool autoOffset_{true};
    VrmlSFBool enabled_{true};
    VrmlSFRotation offset_{0.0f, 1.0f, 0.0f, 0.0f};
    VrmlSFBool isActive_{false};
    VrmlSFRotation rotation_{0.0f, 0.0f, 1.0f, 0.0f};
    VrmlSFVec3f trackPoint_;
};

class VrmlNodeTouchSensor : public VrmlNodeOf<VrmlNodeTouchSensor, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "TouchSensor";

    explicit VrmlNodeTouchSensor(VrmlScene* scene = nullptr);

    VrmlNodeTouchSensor* asTouchSensor() override { return this; }

    // A pointer event passed on by the sensor's group: isOver and isActive are sent
    // when they change, hitPoint_changed while the pointer is over the geometry, and
    // touchTime when the button is released over it.
    void activate(double timeStamp, bool isOver, bool isActive, const double point[3]);

    bool getEnabled() const { return enabled_.get(); }
    bool isActive() const { return isActive_.get(); }
    bool isOver() const { return isOver_.get(); }
    double touchTime() const { return touchTime_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeTouchSensor(const VrmlNodeTouchSensor& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFBool enabled_{true};
    VrmlSFVec3f hitNormal_;
    VrmlSFVec3f hitPoint_;
    VrmlSFVec2f hitTexCoord_;
    VrmlSFBool isActive_{false};
    VrmlSFBool isOver_{false};
    VrmlSFTime touchTime_{0.0};
};

class VrmlNodeVisibilitySensor
    : public VrmlNodeOf<VrmlNodeVisibilitySensor, VrmlNodeRegionSensor> {
public:
    static constexpr const char* kTypeName = "VisibilitySensor";

    explicit VrmlNodeVisibilitySensor(VrmlScene* scene = nullptr) : VrmlNodeOf(scene) {}

private:
    friend VrmlNodeOf;
    VrmlNodeVisibilitySensor(const VrmlNodeVisibilitySensor& other) = default;
    // No entries of its own.
    static const VrmlFieldTable& fieldTable() { return VrmlFieldTable::none(); }
};

}  // namespace orrery
