/*
 * Turns routes into the nodes their events finally reach. Outgoing routes that match the eventOut
 * are collected, then each target is followed recursively through PROTO instances down to ordinary
 * nodes, which are appended to one shared result. Nothing is deduplicated, so a node reached twice
 * is listed twice.
 */
#include "orrery/events/EventDelivery.h"

#include <algorithm>

#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeProto.h"

namespace orrery {

namespace {

void resolveAt(VrmlNode* node, const std::string& eventIn, int depth, std::vector<EventDelivery>& out)
{
    if (node == nullptr) return;
    VrmlNodeProto* proto = node->asProto();
    if (proto == nullptr) {
        out.push_back({node, eventIn});
        return;
    }
    // Instances at depths 0 to 63 are opened; one at 64 delivers nothing, which also ends a cycle
    // of instances.
    if (depth >= kMaxProtoDepth) return;
    if (const std::vector<VrmlISMapping>* targets = proto->eventInTargets(eventIn.c_str())) {
        for (const VrmlISMapping& target : *targets) resolveAt(target.node, target.fieldName, depth + 1, out);
    }
}

}  // namespace

void resolveEventIn(VrmlNode* node, const std::string& eventIn, std::vector<EventDelivery>& out)
{
    resolveAt(node, eventIn, 0, out);
}

std::vector<EventDelivery> routedDeliveries(VrmlNode* node, const char* eventOut)
{
    // A node's routes are kept newest first.
    std::vector<VrmlRoute*> routes;
    for (VrmlRoute* route = node->routes(); route != nullptr; route = route->next) {
        if (route->fromEventOut == eventOut) routes.push_back(route);
    }
    std::reverse(routes.begin(), routes.end());
    std::vector<EventDelivery> result;
    for (VrmlRoute* route : routes) resolveEventIn(route->toNode, route->toEventIn, result);
    return result;
}

}  // namespace orrery
