/*
 * Implements a field value that owns one counted reference to a node, or null. Construction,
 * copying, assignment and destruction all go through set, so references stay balanced in one
 * place, and a copied or cloned field shares its node instead of duplicating it.
 */
#include "orrery/field/VrmlSFNode.h"

#include <ostream>

#include "orrery/node/VrmlNode.h"

namespace orrery {

VrmlSFNode::VrmlSFNode(VrmlNode* node) { set(node); }

VrmlSFNode::VrmlSFNode(const VrmlSFNode& other) : VrmlField(other) { set(other.node_); }

VrmlSFNode& VrmlSFNode::operator=(const VrmlSFNode& other)
{
    if (this != &other) set(other.node_);
    return *this;
}

VrmlSFNode::~VrmlSFNode() { set(nullptr); }

void VrmlSFNode::set(VrmlNode* node)
{
    // Retain first: setting the node already held must not destroy it on the way.
    if (node) node->retain();
    if (node_) node_->release();
    node_ = node;
}

VrmlSFNode* VrmlSFNode::clone() const { return new VrmlSFNode(*this); }
VrmlFieldType VrmlSFNode::type() const { return SFNODE; }

std::ostream& VrmlSFNode::print(std::ostream& out) const
{
    if (node_)
        node_->print(out, 0);
    else
        out << "NULL";
    return out << '\n';
}

}  // namespace orrery
