/*
 * Turns a list of TimeSensors into chains of sensor, interpolator and target field, and notes a
 * text for what cannot become one. findAnimationChains passes the enabled sensors in turn to one
 * ChainFinder, which follows deliveries in two hops: from the sensor's fraction to an
 * interpolator, then from its value_changed to a target. The result and the record of driven
 * fields are shared by all sensors, so list order decides which of two competing chains is kept.
 * Only when chains exist does a second pass walk the worlds' routes and mark the chains whose
 * sensor is started by one.
 */
#include "writer/AnimationChains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>
#include <utility>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/events/EventDelivery.h"
#include "orrery/nodes/Interpolators.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "orrery/nodes/VrmlNodeTransform.h"

namespace vr2tarn {
using namespace orrery;

namespace {

using Delivery = EventDelivery;

std::vector<Delivery> deliveriesOf(VrmlNode* node, const char* eventOut) { return routedDeliveries(node, eventOut); }

// Lets both spellings of an eventIn match one field name: "set_scale" and "scale" both give
// "scale". A name shorter than four characters simply compares unequal and is returned whole.
std::string withoutSetPrefix(const std::string& eventIn)
{
    return eventIn.compare(0, 4, "set_") == 0 ? eventIn.substr(4) : eventIn;
}

// Key and key-value counts of an interpolator the writer can sample: at least one key and
// a value for every key.
template <typename Interpolator>
bool hasValuesForKeys(const Interpolator& interpolator)
{
    // Surplus values pass: 3 keys with 5 values are accepted, 3 keys with 2 values are not. The
    // sampler indexes the values by key number without a check of its own, so this test keeps it
    // inside the value array.
    const std::size_t keys = interpolator.getKey().size();
    return keys > 0 && interpolator.getKeyValue().size() >= keys;
}

// One instance must serve all sensors of a call, because repeated texts and doubly driven fields
// are recognised only against what it has already gathered.
class ChainFinder {
public:
    AnimationChains result;

    void sensor(VrmlNodeTimeSensor& sensor)
    {
        // All four eventOuts are searched for Scripts, but only fraction_changed can start a
        // chain. A route from isActive or time to any other node is passed over without a text.
        for (const char* eventOut : {"cycleTime", "fraction_changed", "isActive", "time"}) {
            for (const Delivery& delivery : deliveriesOf(&sensor, eventOut)) {
                if (delivery.node->asScript() != nullptr) {
                    unconverted("Sorry, animations through Scripts are not converted");
                } else if (std::strcmp(eventOut, "fraction_changed") == 0) {
                    fraction(sensor, delivery);
                }
            }
        }
    }

private:
    void unconverted(const std::string& text)
    {
        // A linear search in the vector rather than a set, so that the texts keep the order in
        // which they were met.
        if (std::find(result.unconverted.begin(), result.unconverted.end(), text) == result.unconverted.end())
            result.unconverted.push_back(text);
    }

    void unconvertedTarget(const Delivery& delivery)
    {
        unconverted(std::string("Sorry, animations of ") + delivery.node->typeName() + " " +
                    withoutSetPrefix(delivery.eventIn) + " are not converted");
    }

    // The sensor's fraction arriving at a node: an interpolator starts a chain.
    void fraction(VrmlNodeTimeSensor& sensor, const Delivery& delivery)
    {
        VrmlNode* node = delivery.node;
        const bool isInterpolator = node->asPositionInt() != nullptr || node->asOrientationInt() != nullptr ||
                                    asColorInterpolator(node) != nullptr || node->asScalarInt() != nullptr;
        if (!isInterpolator) {
            // These two interpolators get a text of their own. Through unconvertedTarget they
            // would be reported by the eventIn reached, as an animation of "CoordinateInterpolator
            // fraction".
            const std::string type = node->typeName();
            if (type == "CoordinateInterpolator" || type == "NormalInterpolator") {
                unconverted("Sorry, " + type + " animations are not converted");
            } else {
                unconvertedTarget(delivery);
            }
            return;
        }
        if (delivery.eventIn != "set_fraction") return;  // the interpolator ignores it
        // Both checks precede the walk along the interpolator's own routes, so their texts are
        // noted even when it drives nothing.
        if (!timingUsable(sensor)) {
            unconverted("Sorry, animations whose TimeSensor has no usable cycleInterval or startTime are not converted");
            return;
        }
        if (!samplable(*node)) {
            unconverted("Sorry, interpolators without keys or with fewer key values than keys are not converted");
            return;
        }
        // Each target gets its own chain: an interpolator routed to two Transforms yields two
        // chains that share sensor and interpolator.
        for (const Delivery& target : deliveriesOf(node, "value_changed")) value(sensor, *node, target);
    }

    static bool timingUsable(VrmlNodeTimeSensor& sensor)
    {
        // Times are written in units down to milliseconds and hours; beyond this bound they
        // would no longer be finite numbers in every unit.
        constexpr double kMaxSeconds = 1e15;
        const double cycle = sensor.getCycleInterval(), start = sensor.getStartTime();
        // Written so that a NaN fails, since every comparison with it is false. A negative start
        // passes as long as its magnitude is below the bound.
        return cycle > 0.0 && cycle < kMaxSeconds && std::fabs(start) < kMaxSeconds;
    }

    static bool samplable(VrmlNode& interpolator)
    {
        if (auto* position = interpolator.asPositionInt()) return hasValuesForKeys(*position);
        if (auto* orientation = interpolator.asOrientationInt()) return hasValuesForKeys(*orientation);
        if (auto* color = asColorInterpolator(&interpolator)) return hasValuesForKeys(*color);
        if (auto* scalar = interpolator.asScalarInt()) return hasValuesForKeys(*scalar);
        return false;
    }

    // The interpolator's value arriving at a node: a Transform or Material field of the
    // interpolator's own type ends a chain.
    void value(VrmlNodeTimeSensor& sensor, VrmlNode& interpolator, const Delivery& delivery)
    {
        VrmlNode* node = delivery.node;
        if (node->asScript() != nullptr) {
            unconverted("Sorry, animations through Scripts are not converted");
            return;
        }
        const std::string field = withoutSetPrefix(delivery.eventIn);
        // Filled in step by step before it is known whether the target fits; an unmatched chain is
        // dropped without touching the result or driven_.
        AnimationChain chain;
        chain.sensor = &sensor;
        chain.interpolator = &interpolator;
        bool matched = false;
        if (VrmlNodeTransform* transform = node->asTransform()) {
            chain.transform = transform;
            // Field name and interpolator type must agree. A PositionInterpolator routed to
            // set_translation matches, while one routed to set_rotation leaves `matched` false and
            // ends as an unconverted text.
            if (interpolator.asPositionInt() != nullptr && (field == "translation" || field == "scale")) {
                chain.field = field == "translation" ? AnimatedField::Translation : AnimatedField::Scale;
                matched = true;
            } else if (interpolator.asOrientationInt() != nullptr && field == "rotation") {
                chain.field = AnimatedField::Rotation;
                matched = true;
            }
        } else if (VrmlNodeMaterial* material = node->asMaterial()) {
            chain.material = material;
            if (asColorInterpolator(&interpolator) != nullptr && (field == "diffuseColor" || field == "emissiveColor")) {
                chain.field = field == "diffuseColor" ? AnimatedField::DiffuseColor : AnimatedField::EmissiveColor;
                matched = true;
            } else if (interpolator.asScalarInt() != nullptr && field == "transparency") {
                chain.field = AnimatedField::Transparency;
                matched = true;
            }
        }
        if (!matched) {
            unconvertedTarget(delivery);
            return;
        }
        // A matched chain has exactly one of the two targets set. The cast to the base class gives
        // both branches a common type, so Transforms and Materials can share one set.
        const VrmlNode* target = chain.transform != nullptr ? static_cast<VrmlNode*>(chain.transform) : chain.material;
        // The insertion both tests and claims the field, so the first chain met wins, even when
        // the second comes from another sensor. It stands after the match test so that a rejected
        // delivery claims nothing.
        if (!driven_.insert({target, chain.field}).second) {
            unconverted("Sorry, only the first of several animations of one field is converted");
            return;
        }
        result.chains.push_back(chain);
    }

    // Target and field pairs already taken by a chain. Translation and rotation of one Transform
    // are two pairs and may both be animated.
    std::set<std::pair<const VrmlNode*, AnimatedField>> driven_;
};

// Appends the node's node-valued neighbours: a PROTO instance's body copies, a group's
// children (an Inline's loaded world among them) and every SFNode or MFNode field of a
// built-in node.
void addHeldNodes(VrmlNode& node, std::vector<VrmlNode*>& pending)
{
    // For an instance only the body copies are followed; its own fields are not looked at.
    if (VrmlNodeProto* proto = node.asProto()) {
        for (std::size_t i = 0; i < proto->nodeCount(); ++i) pending.push_back(proto->nodeAt(static_cast<long>(i)));
        return;
    }
    if (VrmlNodeGroup* group = node.asGroup()) {
        const VrmlMFNode& children = group->getChildren();
        for (std::size_t i = 0; i < children.size(); ++i) pending.push_back(children[i]);
    }
    // Nothing is filtered on the way into `pending`: a null, or a child also reachable through a
    // declared field, may be added here and is dropped by routeSources.
    const VrmlNodeDecl* decl = node.nodeDecl();
    if (decl == nullptr) return;
    for (const VrmlInterfaceEntry& entry : decl->fields()) {
        if ((entry.type != VrmlField::SFNODE && entry.type != VrmlField::MFNODE) || entry.member == nullptr) continue;
        const VrmlField* value = entry.member(node);
        if (value == nullptr) continue;
        if (const VrmlSFNode* single = value->asSFNode()) {
            pending.push_back(single->get());
        } else if (const VrmlMFNode* many = value->asMFNode()) {
            for (std::size_t i = 0; i < many->size(); ++i) pending.push_back((*many)[i]);
        }
    }
}

// Every node of the worlds the sensors belong to that has routes: sensors of any kind
// (TouchSensor.touchTime is the usual start), Scripts and the rest, each once.
std::vector<VrmlNode*> routeSources(const std::vector<VrmlNode*>& timeSensors)
{
    std::vector<VrmlNode*> pending;
    std::set<const VrmlScene*> scenes;
    for (VrmlNode* sensor : timeSensors) {
        if (sensor == nullptr) continue;
        pending.push_back(sensor);  // also those outside the scene graph
        VrmlScene* scene = sensor->scene();
        // Sensors of one scene share its root and Scripts, so these are added only for the first
        // of them.
        if (scene == nullptr || !scenes.insert(scene).second) continue;
        pending.push_back(scene->root());
        pending.insert(pending.end(), scene->scripts().begin(), scene->scripts().end());
    }
    std::unordered_set<const VrmlNode*> seen;
    std::vector<VrmlNode*> sources;
    while (!pending.empty()) {
        VrmlNode* node = pending.back();
        pending.pop_back();
        // Marking a node before its neighbours are added makes the walk end on shared nodes and
        // cycles, and keeps a node from being listed twice.
        if (node == nullptr || !seen.insert(node).second) continue;
        if (node->routes() != nullptr) sources.push_back(node);
        addHeldNodes(*node, pending);
    }
    return sources;
}

// The TimeSensors whose startTime a route sets.
std::set<const VrmlNode*> sensorsStartedByRoutes(const std::vector<VrmlNode*>& timeSensors)
{
    std::set<const VrmlNode*> result;
    std::vector<EventDelivery> deliveries;
    for (VrmlNode* source : routeSources(timeSensors)) {
        for (VrmlRoute* route = source->routes(); route != nullptr; route = route->next) {
            deliveries.clear();
            // The delivery's node is tested rather than route->toNode, so a route into a PROTO
            // instance counts for the TimeSensor inside its body that it reaches.
            resolveEventIn(route->toNode, route->toEventIn, deliveries);
            for (const EventDelivery& delivery : deliveries) {
                if (delivery.node->asTimeSensor() != nullptr &&
                    (delivery.eventIn == "set_startTime" || delivery.eventIn == "startTime"))
                    result.insert(delivery.node);
            }
        }
    }
    return result;
}

}  // namespace

VrmlNodeColorInt* asColorInterpolator(VrmlNode* node)
{
    // The class has no subclasses, so its declaration identifies it.
    if (node == nullptr || node->nodeDecl() != VrmlNodeColorInt::declareType()) return nullptr;
    // The cast is unchecked, so it depends on the declaration test above having passed.
    return static_cast<VrmlNodeColorInt*>(node);
}

AnimationChains findAnimationChains(const std::vector<VrmlNode*>& timeSensors)
{
    ChainFinder finder;
    for (VrmlNode* node : timeSensors) {
        VrmlNodeTimeSensor* sensor = node != nullptr ? node->asTimeSensor() : nullptr;
        if (sensor == nullptr || !sensor->getEnabled()) continue;
        finder.sensor(*sensor);
    }
    // The walk over the whole world for route sources is made only for worlds with animations.
    if (!finder.result.chains.empty()) {
        // The full list is passed, disabled sensors included, because it also determines which
        // worlds are searched for routes.
        const std::set<const VrmlNode*> startDriven = sensorsStartedByRoutes(timeSensors);
        for (AnimationChain& chain : finder.result.chains) chain.startDriven = startDriven.count(chain.sensor) != 0;
    }
    // A member of a local object is not moved implicitly on return; without std::move both vectors
    // would be copied.
    return std::move(finder.result);
}

}  // namespace vr2tarn
