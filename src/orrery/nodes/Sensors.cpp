/*
 * Describes the sensor nodes' fields and eventOuts in static tables and turns pointer events into
 * sensor output. A group passes an event to its first enabled touch or plane sensor, which
 * compares the flags with its stored state, updates its members and emits what follows from the
 * difference. Plane drags depend on the order of calls: the press stores the start point, moves
 * are measured from it, and the release may keep the result as the offset of the next drag. The
 * cylinder, sphere, region and proximity sensors have just their tables and constructors here.
 */
#include "orrery/nodes/Sensors.h"

#include "orrery/node/VrmlNodeGroup.h"

#include <algorithm>
#include <ostream>

// ------------------------------------------------------- VrmlNodeCylinderSensor

namespace orrery {

const VrmlFieldTable& VrmlNodeCylinderSensor::fieldTable()
{
    using Self = VrmlNodeCylinderSensor;
    using R = VrmlPrintRule;
    // The values in the print rules repeat the members' initial values in the header, for example
    // 0.262 for diskAngle and -1 for maxAngle, so a changed default has to be changed in both
    // places.
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::autoOffset_>("autoOffset", R::exact(1)),
        vrmlExposedField<&Self::diskAngle_>("diskAngle", R::near(0.262)),
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlExposedField<&Self::maxAngle_>("maxAngle", R::near(-1)),
        vrmlExposedField<&Self::minAngle_>("minAngle", R::near(0)),
        vrmlExposedField<&Self::offset_>("offset", R::near(0)),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
        vrmlEventOutMember<&Self::rotation_>("rotation_changed"),
        vrmlEventOutMember<&Self::trackPoint_>("trackPoint_changed"),
    };
    // Both statics are built once, on the first call, and shared by all nodes of the type; descs
    // comes first because the table is made from it.
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeCylinderSensor::VrmlNodeCylinderSensor(VrmlScene* scene) : VrmlNodeOf(scene) { markChanged(); }

// ---------------------------------------------------------- VrmlNodePlaneSensor

const VrmlFieldTable& VrmlNodePlaneSensor::fieldTable()
{
    using Self = VrmlNodePlaneSensor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::autoOffset_>("autoOffset", R::exact(1)),
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlExposedField<&Self::maxPosition_>("maxPosition", R::near(-1, -1)),
        vrmlExposedField<&Self::minPosition_>("minPosition", R::near(0, 0)),
        vrmlExposedField<&Self::offset_>("offset", R::near(0, 0, 0)),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
        vrmlEventOutMember<&Self::translation_>("translation_changed"),
        vrmlEventOutMember<&Self::trackPoint_>("trackPoint_changed"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodePlaneSensor::VrmlNodePlaneSensor(VrmlScene* scene) : VrmlNodeOf(scene) { markChanged(); }

void VrmlNodePlaneSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodePlaneSensor::enclosingTransform() { return enclosingTransform_; }

void VrmlNodePlaneSensor::toLocal(const double point[3], float local[3])
{
    // The arithmetic stays in double and is narrowed to float once, at the end, so large world
    // coordinates lose less precision.
    double m[4][4];
    inverseMatrix(m);
    for (int row = 0; row < 3; ++row) {
        // Points are column vectors: column 3 holds the translation, and the fourth row is not
        // used, so the matrix must be affine. With an identity rotation and m[0][3] = -5, a point
        // with x = 7 gets the local x 2.
        local[row] = static_cast<float>(m[row][0] * point[0] + m[row][1] * point[1] +
                                        m[row][2] * point[2] + m[row][3]);
    }
}

// The stored isActive_ together with the new flag selects press, release or drag; an event with
// the button up and no drag running sends nothing. The isOver argument is ignored, so a drag goes
// on when the pointer leaves the geometry.
void VrmlNodePlaneSensor::activate(double timeStamp, bool, bool isActive, const double point[3])
{
    float local[3];
    toLocal(point, local);

    if (isActive && !isActive_.get()) {
        isActive_.set(true);
        // Stored in local coordinates, the same space as the later drag points, so that the two
        // can be subtracted. The press itself sends no translation.
        activationPoint_.set(local[0], local[1], local[2]);
        emitEvent(timeStamp, "isActive", isActive_);
    } else if (!isActive && isActive_.get()) {
        isActive_.set(false);
        emitEvent(timeStamp, "isActive", isActive_);
        if (autoOffset_.get()) {
            // Without this the next drag would start again from the old offset. If offset x was 1
            // and the drag ended at translation x 3, the next drag continues from 3.
            offset_ = translation_;
            emitEvent(timeStamp, "offset_changed", offset_);
        }
    } else if (isActive) {
        // This is the unclamped local position; the limits below apply to the translation alone.
        trackPoint_.set(local[0], local[1], local[2]);
        emitEvent(timeStamp, "trackPoint_changed", trackPoint_);

        float moved[3];
        // Measured from the press point and not from the previous event, so rounding does not
        // build up over a drag. With offset x 1, a press at local x 2 and the pointer now at 5,
        // the result is 1 + 5 - 2 = 4.
        for (int c = 0; c < 3; ++c)
            moved[c] = offset_.get()[c] + local[c] - activationPoint_.get()[c];
        moved[2] = offset_.z();  // the sensor moves in its own xy plane
        for (int c = 0; c < 2; ++c) {
            const float low = minPosition_.get()[c];
            const float high = maxPosition_.get()[c];
            // std::clamp requires low <= high, so the test guards the call as well as switching
            // the limit off. With limits 0 and 3 a value of 4 becomes 3; equal limits pin the axis
            // to that one value.
            if (low <= high) moved[c] = std::clamp(moved[c], low, high);
        }
        translation_.set(moved[0], moved[1], moved[2]);
        emitEvent(timeStamp, "translation_changed", translation_);
    }
}

// --------------------------------------------------------- VrmlNodeRegionSensor

const VrmlFieldTable& VrmlNodeRegionSensor::fieldTable()
{
    using Self = VrmlNodeRegionSensor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::center_>("center", R::near(0, 0, 0)),
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlExposedField<&Self::size_>("size", R::near(0, 0, 0)),
        vrmlEventOutMember<&Self::enterTime_>("enterTime"),
        vrmlEventOutMember<&Self::exitTime_>("exitTime"),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

// ------------------------------------------------------ VrmlNodeProximitySensor

const VrmlFieldTable& VrmlNodeProximitySensor::fieldTable()
{
    using Self = VrmlNodeProximitySensor;
    // Lists only what this type adds; the box, enabled, the times and isActive have their entries
    // in the table of VrmlNodeRegionSensor.
    static const VrmlFieldDesc descs[] = {
        vrmlEventOutMember<&Self::orientation_>("orientation_changed"),
        vrmlEventOutMember<&Self::position_>("position_changed"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

// --------------------------------------------------------- VrmlNodeSphereSensor

const VrmlFieldTable& VrmlNodeSphereSensor::fieldTable()
{
    using Self = VrmlNodeSphereSensor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::autoOffset_>("autoOffset", R::exact(1)),
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlExposedField<&Self::offset_>("offset", R::near(0, 1, 0, 0)),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
        vrmlEventOutMember<&Self::rotation_>("rotation_changed"),
        vrmlEventOutMember<&Self::trackPoint_>("trackPoint_changed"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeSphereSensor::VrmlNodeSphereSensor(VrmlScene* scene) : VrmlNodeOf(scene) { markChanged(); }

// ---------------------------------------------------------- VrmlNodeTouchSensor

const VrmlFieldTable& VrmlNodeTouchSensor::fieldTable()
{
    using Self = VrmlNodeTouchSensor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::enabled_>("enabled", R::exact(1)),
        vrmlEventOutMember<&Self::hitNormal_>("hitNormal_changed"),
        vrmlEventOutMember<&Self::hitPoint_>("hitPoint_changed"),
        vrmlEventOutMember<&Self::hitTexCoord_>("hitTexCoord_changed"),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
        vrmlEventOutMember<&Self::isOver_>("isOver"),
        vrmlEventOutMember<&Self::touchTime_>("touchTime"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeTouchSensor::VrmlNodeTouchSensor(VrmlScene* scene) : VrmlNodeOf(scene) { markChanged(); }

void VrmlNodeTouchSensor::activate(double timeStamp, bool isOver, bool isActive,
                                   const double point[3])
{
    // The stored flag is updated before it is sent, because emitEvent passes the member itself.
    // Repeated events with the same flag send nothing.
    if (isOver != isOver_.get()) {
        isOver_.set(isOver);
        emitEvent(timeStamp, "isOver", isOver_);
    }
    // Unlike the two flags, the hit point is sent for each event over the geometry, even if it has
    // not moved.
    if (isOver) {
        hitPoint_.set(static_cast<float>(point[0]), static_cast<float>(point[1]),
                      static_cast<float>(point[2]));
        emitEvent(timeStamp, "hitPoint_changed", hitPoint_);
    }
    if (isActive != isActive_.get()) {
        isActive_.set(isActive);
        emitEvent(timeStamp, "isActive", isActive_);
        // Nested in the change test, so a touch needs an earlier press. Pressed at time 10 and
        // released over the geometry at 12, touchTime is 12; released elsewhere, only isActive is
        // sent.
        if (!isActive && isOver) {
            touchTime_.set(timeStamp);
            emitEvent(timeStamp, "touchTime", touchTime_);
        }
    }
}

// ---------------------------------------------------------------------------------
// The grouping base's side of pointer sensors

bool VrmlNodeGroup::isEnabledPointerSensor(VrmlNode* child)
{
    // The child must not be null. A disabled sensor counts as no sensor, which matches the choice
    // made in activate.
    if (VrmlNodeTouchSensor* touch = child->asTouchSensor()) return touch->getEnabled();
    if (VrmlNodePlaneSensor* plane = child->asPlaneSensor()) return plane->getEnabled();
    return false;
}

void VrmlNodeGroup::activate(double timeStamp, bool isOver, bool isActive, const double point[3])
{
    // Child order decides: the first enabled touch or plane sensor takes the event and its later
    // siblings do not see it. With a disabled touch sensor, a plane sensor and an enabled touch
    // sensor, the plane sensor gets it. With no enabled sensor the event is dropped here.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        VrmlNode* child = children_[i];
        if (!child) continue;
        if (VrmlNodeTouchSensor* touch = child->asTouchSensor(); touch && touch->getEnabled()) {
            touch->activate(timeStamp, isOver, isActive, point);
            return;
        }
        if (VrmlNodePlaneSensor* plane = child->asPlaneSensor(); plane && plane->getEnabled()) {
            plane->activate(timeStamp, isOver, isActive, point);
            return;
        }
    }
}

}  // namespace orrery
