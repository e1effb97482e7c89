/*
 * Frees nodes that keep themselves alive through references in their own fields. It works in two
 * passes over the list, first emptying the fields of all the nodes and then releasing them.
 */
#include "orrery/nodes/NodeCycles.h"

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/nodes/VrmlNodeScript.h"

namespace orrery {

namespace {

// Empties every node-valued field of the node, which breaks the cycles it is part of.
void clearNodeFields(VrmlNode* node)
{
    const VrmlSFNode noNode;
    const VrmlMFNode noNodes;
    if (const VrmlNodeDecl* decl = node->nodeDecl()) {
        for (const VrmlInterfaceEntry& entry : decl->fields()) {
            if (entry.type == VrmlField::SFNODE) node->setField(entry.name.c_str(), noNode);
            if (entry.type == VrmlField::MFNODE) node->setField(entry.name.c_str(), noNodes);
        }
    }
    if (VrmlNodeProto* proto = node->asProto()) proto->dropInstance();
    if (VrmlNodeScript* script = node->asScript()) {
        for (const VrmlNodeScript::Declaration& declaration : script->fields()) {
            if (declaration.type == VrmlField::SFNODE) node->setField(declaration.name.c_str(), noNode);
            if (declaration.type == VrmlField::MFNODE) node->setField(declaration.name.c_str(), noNodes);
        }
    }
}

}  // namespace

void breakNodeCycles(std::vector<VrmlNode*>& anchors)
{
    // Taking the list over first means that anything set off by the clearing cannot change the
    // vector being walked.
    std::vector<VrmlNode*> nodes;
    nodes.swap(anchors);
    // The list's references are still held during this pass, so a node survives the loss of its
    // own reference while its fields are being emptied.
    for (VrmlNode* node : nodes) clearNodeFields(node);
    for (VrmlNode* node : nodes) node->release();
}

}  // namespace orrery
