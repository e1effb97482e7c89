/*
 * Copies an integer field and prints its value through writeNumber, adding nothing around it.
 */
#include "orrery/field/VrmlSFInt.h"

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFInt* VrmlSFInt::clone() const { return new VrmlSFInt(*this); }
VrmlFieldType VrmlSFInt::type() const { return SFINT32; }
std::ostream& VrmlSFInt::print(std::ostream& out) const { return writeNumber(out, value_); }

}  // namespace orrery
