// The scene's operations that reach particular catalogue classes: the time update of
// time-dependent nodes, pointer events for Anchors and sensors, viewpoint descriptions,
// the bound NavigationInfo's headlight and breaking the cycles of nodes that hold
// themselves. The rest of the scene is in node/VrmlScene.cpp.
#include "orrery/node/VrmlScene.h"

#include <memory>
#include <string>

#include "orrery/field/VrmlField.h"
#include "orrery/node/Doc.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/NodeCycles.h"
#include "orrery/nodes/VrmlNodeAnchor.h"
#include "orrery/nodes/VrmlNodeAudioClip.h"
#include "orrery/nodes/VrmlNodeMovieTexture.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"

namespace orrery {

// The list comes back empty, so a second call finds nothing to do unless nodes have been noted
// since.
void VrmlScene::breakCycles() { breakNodeCycles(cycleAnchors_); }

bool VrmlScene::update(double time)
{
    // A time of zero or less stands for the present and is replaced by the system clock.
    if (time <= 0.0) time = systemServices->now();
    // Set before any node is updated, so a value left from the previous update does not carry
    // over.
    delta_ = 0.5;

    // Time-dependent nodes first. The lists are copied: an update may register or
    // unregister nodes.
    for (VrmlNode* node : NodeList(timeSensors_))
        if (VrmlNodeTimeSensor* sensor = node->asTimeSensor()) sensor->update(time);
    for (VrmlNode* node : NodeList(audioClips_))
        if (VrmlNodeAudioClip* clip = node->asAudioClip()) clip->update(time);
    for (VrmlNode* node : NodeList(scripts_))
        if (VrmlNodeScript* script = node->asScript()) script->update(time);
    for (VrmlNode* node : NodeList(movies_))
        if (VrmlNodeMovieTexture* movie = node->asMovieTexture()) movie->update(time);

    // The queue is a ring, empty when head equals tail. The condition is read again on each turn,
    // so an event queued by a handler is delivered in this same pass, and delivery stops as soon
    // as a replacement world is pending.
    while (eventHead_ != eventTail_ && !pendingNodes_) {
        QueuedEvent& entry = eventQueue_[eventHead_];
        // The slot is given up and its contents are moved out before delivery, because a handler
        // may queue further events that reuse it. After the last slot the head wraps to 0.
        eventHead_ = (eventHead_ + 1) % kEventQueueSize;
        const double timeStamp = entry.timeStamp;
        std::unique_ptr<VrmlField> value = std::move(entry.value);
        VrmlNode* target = entry.target;
        const std::string eventIn = std::move(entry.eventIn);
        if (!target) continue;
        // The target joins this scene before it receives the event, so its handler already runs as
        // part of the scene.
        if (target->scene() != this) {
            systemServices->debug("VrmlScene::update: %s::%s is not in the scene graph yet.\n",
                                  target->typeName(), target->name());
            target->addToScene(this, urlDoc_ ? urlDoc_->urlText() : nullptr);
        }
        target->eventIn(timeStamp, eventIn.c_str(), value.get());
    }

    // Replacement waits until the queue loop has ended, so no event handler of this pass is
    // running meanwhile. Pending nodes take precedence over pending URLs, and the request is moved
    // into locals first so that it is not carried out twice.
    if (pendingNodes_) {
        std::unique_ptr<VrmlMFNode> nodes = std::move(pendingNodes_);
        std::unique_ptr<VrmlScope> scope = std::move(pendingScope_);
        replaceWorld(*nodes, std::move(scope), nullptr, nullptr);
    } else if (pendingUrls_) {
        std::unique_ptr<VrmlMFString> urls = std::move(pendingUrls_);
        std::unique_ptr<VrmlMFString> parameters = std::move(pendingParameters_);
        loadFirstUrl(urls.get(), parameters.get());
    }
    return modified_;
}

void VrmlScene::pointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3])
{
    if (!node) return;
    if (VrmlNodeAnchor* anchor = node->asAnchor()) {
        // Active and over follows the link, over alone shows a status text, and any other
        // combination does nothing.
        if (isActive && isOver) {
            anchor->activate();
        } else if (isOver) {
            const char* description = anchor->getDescription().get();
            // An empty description counts as absent, so the status shows the URL alone and not an
            // empty text followed by the URL in brackets.
            if (description && !*description) description = nullptr;
            const char* url = anchor->getUrl().size() > 0 ? anchor->getUrl().get(0) : nullptr;
            if (description && url)
                systemServices->status("%s (%s)", description, url);
            else if (description || url)
                systemServices->status("%s", description ? description : url);
        }
        return;
    }
    if (VrmlNodeGroup* group = node->asGroup()) {
        group->activate(time, isOver, isActive, point);
        modified_ = true;
    }
}

void VrmlScene::viewpointInfo(int index, std::string* name, std::string* description) const
{
    if (name) name->clear();
    if (description) description->clear();
    // Both outputs have been cleared by now, so an index out of range yields empty strings and not
    // the caller's old text.
    if (index < 0 || index >= viewpointCount()) return;
    VrmlNode* node = viewpoints_[static_cast<std::size_t>(index)];
    if (name) *name = node->name();
    if (description)
        if (VrmlNodeViewpoint* viewpoint = node->asViewpoint()) *description = viewpoint->getDescription().str();
}

bool VrmlScene::headlightWanted()
{
    VrmlNodeNavigationInfo* info = boundNavigationInfo();
    // With no NavigationInfo bound, the headlight is on.
    return info ? info->getHeadlight() : true;
}

}  // namespace orrery
