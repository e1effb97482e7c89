// Helpers for the tests of the lights, bindables, sensors, interpolators, Script,
// Sound, AudioClip and WorldInfo nodes.
#pragma once

#include "orrery/field/VrmlField.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlScene.h"

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {
using namespace orrery;

// Holds one counted reference to a node for the length of a test.
template <class Node> class NodeRef {
public:
    explicit NodeRef(Node* node) : node_(node) { node_->retain(); }
    ~NodeRef() { node_->release(); }
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    Node* operator->() const { return node_; }
    Node& operator*() const { return *node_; }
    Node* get() const { return node_; }

private:
    Node* node_;
};

// A route target that records every event delivered to it as "eventIn value".
class EventProbe : public VrmlNodeChild {
public:
    explicit EventProbe(VrmlScene* scene) : VrmlNodeChild(scene) {}
    VrmlNode* cloneSelf() const override { return nullptr; }
    void eventIn(double, const char* eventName, const VrmlField* value) override
    {
        std::ostringstream text;
        text << eventName;
        if (value) {
            text << ' ';
            value->print(text);
        }
        events.push_back(text.str());
    }

    // Routes the node's eventOut to an eventIn of the probe named after it.
    void listenTo(VrmlNode& node, const char* eventOut) { node.addRoute(eventOut, this, eventOut); }

    std::vector<std::string> events;
};

// The fields a node writes, as the VRML text writer would put them after its header.
inline std::string printedFields(const VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

}  // namespace testsupport
