// The hook through which the catalogue makes its 54 node types known.
#pragma once

#include <vector>

namespace orrery {

class VrmlNodeDecl;

// The declarations of the 54 built-in types (VrmlNodeXxx::declareType(nullptr) of each),
// in registration order ("Anchor" ... "WorldInfo"). Defined with the catalogue
// (src/orrery/nodes/BuiltInTypes.cpp); called once, by VrmlScope's built-in table.
std::vector<VrmlNodeDecl*> builtInTypes();

}  // namespace orrery
