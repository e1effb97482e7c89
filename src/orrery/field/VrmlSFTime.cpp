/*
 * Copies a time field and prints its double through writeNumber, adding nothing around it.
 */
#include "orrery/field/VrmlSFTime.h"

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFTime* VrmlSFTime::clone() const { return new VrmlSFTime(*this); }
VrmlFieldType VrmlSFTime::type() const { return SFTIME; }
std::ostream& VrmlSFTime::print(std::ostream& out) const { return writeNumber(out, value_); }

}  // namespace orrery
