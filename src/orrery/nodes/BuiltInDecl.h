// Helpers shared by the built-in node classes for the parts of the class pattern
// that are the same everywhere: making the class's declaration once, and writing
// fields in an order that differs from the declaration order.
#pragma once

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <initializer_list>
#include <iosfwd>

// The body of every declareType. Without a declaration it returns the class's own
// declaration, made on the first call and kept for the whole process (one reference
// is held here, so the built-in list releasing it can never destroy it). With a
// declaration (from a subclass) it adds the class's interface to it. Either way the
// base class's entries come first, then the class's own table.
inline VrmlNodeDecl* declareBuiltIn(VrmlNodeDecl*& own, VrmlNodeDecl* given, const char* typeName,
                                    VrmlNodeDecl::Creator creator,
                                    VrmlNodeDecl* (*declareBase)(VrmlNodeDecl*),
                                    const VrmlFieldTable& table)
{
    VrmlNodeDecl* decl = given;
    if (!decl) {
        if (own) return own;
        own = new VrmlNodeDecl(typeName, creator);
        own->retain();
        decl = own;
    }
    if (declareBase) declareBase(decl);
    table.declare(decl);
    return decl;
}

// Writes the named fields of the table in the order given.
inline void printFieldsInOrder(const VrmlFieldTable& table, const VrmlNode& node, std::ostream& out,
                               int indent, std::initializer_list<const char*> names)
{
    for (const char* name : names) table.printField(node, out, indent, name);
}
