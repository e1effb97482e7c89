/*
 * Prints the flag as the word TRUE or FALSE, whatever the stream's boolalpha setting.
 */
#include "orrery/field/VrmlSFBool.h"

#include <ostream>

namespace orrery {

VrmlSFBool* VrmlSFBool::clone() const { return new VrmlSFBool(*this); }
VrmlFieldType VrmlSFBool::type() const { return SFBOOL; }
std::ostream& VrmlSFBool::print(std::ostream& out) const { return out << (value_ ? "TRUE" : "FALSE"); }

}  // namespace orrery
