// Nodes that hold themselves through their own node-valued fields (a USE of a node inside
// its own body). Such a cycle keeps its nodes alive for ever; whoever noted the nodes
// breaks the cycles once it is done with them.
#pragma once

#include <vector>

namespace orrery {

class VrmlNode;

// Empties the node-valued fields of every node of the list (a Script's own fields and a
// PROTO instance's copies included), then gives up the references the list held on them.
// The list is left empty.
void breakNodeCycles(std::vector<VrmlNode*>& anchors);

}  // namespace orrery
