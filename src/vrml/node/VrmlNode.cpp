/*
 * Gives the node base a print that writes nothing.
 */
#include "vrml/node/VrmlNode.h"
#include <ostream>

std::ostream& VrmlNode::print(std::ostream& out, int) const { return out; }
