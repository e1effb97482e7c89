// Where VRML delivers an event: a route's target may be a PROTO instance, which hands the event
// on to the body nodes its IS connections name (through eventIns and exposedFields, nested
// instances included), so the nodes really reached are found here once for every user.
#pragma once
#include <string>
#include <vector>

namespace orrery {

class VrmlNode;

// An event arriving at a node: the node and the eventIn (or exposedField) name it arrives under.
struct EventDelivery {
    VrmlNode* node;
    std::string eventIn;
};

// The nodes an event sent to `node`'s `eventIn` reaches, appended to `out`. PROTO instances
// are looked through (instantiated ones only; deeper than kMaxProtoDepth nothing is followed).
void resolveEventIn(VrmlNode* node, const std::string& eventIn, std::vector<EventDelivery>& out);

// The deliveries of every route leaving `node` under `eventOut`, in the order of the file.
std::vector<EventDelivery> routedDeliveries(VrmlNode* node, const char* eventOut);

inline constexpr int kMaxProtoDepth = 64;

}  // namespace orrery
