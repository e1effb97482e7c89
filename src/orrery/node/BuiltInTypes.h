// The hook through which the catalogue makes its 54 node types known.
#pragma once

namespace orrery {

// Calls VrmlScope::addBuiltIn(VrmlNodeXxx::declareType(nullptr)) for each of the
// 54 built-in types, in registration order ("Anchor" ... "WorldInfo"). Defined
// with the catalogue (src/orrery/nodes/BuiltInTypes.cpp); called once, by
// VrmlScope::registerBuiltIns().
void registerBuiltInTypes();

}  // namespace orrery
