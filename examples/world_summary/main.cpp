// world_summary: reads a VRML97 world with the Orrery library and prints what it
// holds: how many nodes of each type, the DEF names, and the ROUTEs.
//
//   world_summary examples/table.wrl
//
// Every node is counted once, however often it is USEd. The walk follows the
// node-valued fields of each node (children, appearance, geometry, ...) through
// the declarations, so it needs no knowledge of particular node types.
#include <orrery/field/VrmlMFNode.h>
#include <orrery/field/VrmlSFNode.h>
#include <orrery/node/VrmlNode.h>
#include <orrery/node/VrmlNodeDecl.h>
#include <orrery/node/VrmlNodeGroup.h>
#include <orrery/node/VrmlScene.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace orrery;

namespace {

// The nodes held by one node's SFNode and MFNode fields, in declaration order.
std::vector<VrmlNode*> heldNodes(const VrmlNode& node)
{
    std::vector<VrmlNode*> held;
    const VrmlNodeDecl* decl = node.nodeDecl();
    if (!decl) return held;
    for (const VrmlInterfaceEntry& entry : decl->fields()) {
        const VrmlField* value = node.fieldValue(entry.name.c_str());
        if (!value) continue;
        if (const VrmlSFNode* single = value->asSFNode()) {
            if (single->get()) held.push_back(single->get());
        } else if (const VrmlMFNode* list = value->asMFNode()) {
            for (std::size_t i = 0; i < list->size(); ++i)
                if (list->get(i)) held.push_back(list->get(i));
        }
    }
    return held;
}

struct Summary {
    std::map<std::string, int> countByType;
    std::vector<const VrmlNode*> named;   // in the order first met
    std::vector<std::string> routes;
};

// Walks every node reachable from the world's top-level nodes once, with a stack of
// its own rather than recursion, so that deeply nested worlds need no deep C++ stack.
Summary summarise(const VrmlNodeGroup& root)
{
    Summary summary;
    std::set<const VrmlNode*> seen;
    std::vector<VrmlNode*> pending;
    const VrmlMFNode& top = root.getChildren();
    for (std::size_t i = top.size(); i-- > 0;) pending.push_back(top.get(i));
    while (!pending.empty()) {
        VrmlNode* node = pending.back();
        pending.pop_back();
        if (!node || !seen.insert(node).second) continue;
        ++summary.countByType[node->typeName()];
        if (node->hasName()) summary.named.push_back(node);
        for (const VrmlRoute* route = node->routes(); route; route = route->next) {
            const char* target = route->toNode ? route->toNode->name() : "";
            summary.routes.push_back(std::string(node->name()) + "." + route->fromEventOut + " TO " +
                                     target + "." + route->toEventIn);
        }
        std::vector<VrmlNode*> held = heldNodes(*node);
        pending.insert(pending.end(), held.rbegin(), held.rend());
    }
    return summary;
}

void print(const Summary& summary)
{
    std::printf("nodes by type:\n");
    for (const auto& [type, count] : summary.countByType) std::printf("  %-24s %d\n", type.c_str(), count);
    std::printf("DEF names:\n");
    for (const VrmlNode* node : summary.named) std::printf("  %s (%s)\n", node->name(), node->typeName());
    std::printf("routes:%s\n", summary.routes.empty() ? " none" : "");
    for (const std::string& route : summary.routes) std::printf("  %s\n", route.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: world_summary WORLD.wrl\n");
        return 2;
    }
    VrmlScene scene(argv[1]);   // reports problems on standard error
    if (!scene.loadSucceeded()) return 1;
    print(summarise(*scene.root()));
    return 0;
}
