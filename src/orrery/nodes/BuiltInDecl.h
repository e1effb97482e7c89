// Helpers shared by the built-in node classes: the class wiring (VrmlNodeOf, and
// declareBuiltIn for the classes not yet derived from it), and writing fields in an
// order that differs from the declaration order.
#pragma once

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeOf.h"

#include <initializer_list>
#include <iosfwd>

// Writes the named fields of the table in the order given.
inline void printFieldsInOrder(const VrmlFieldTable& table, const VrmlNode& node, std::ostream& out,
                               int indent, std::initializer_list<const char*> names)
{
    for (const char* name : names) table.printField(node, out, indent, name);
}
