/*
 * Copies a float field and prints its value through writeNumber, adding no separator or line
 * break.
 */
#include "orrery/field/VrmlSFFloat.h"

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFFloat* VrmlSFFloat::clone() const { return new VrmlSFFloat(*this); }
VrmlFieldType VrmlSFFloat::type() const { return SFFLOAT; }
std::ostream& VrmlSFFloat::print(std::ostream& out) const { return writeNumber(out, value_); }

}  // namespace orrery
