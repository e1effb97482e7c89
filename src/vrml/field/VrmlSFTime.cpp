/*
 * Gives the time field its copy, its type tag and its printing as a number.
 */
#include "vrml/field/VrmlSFTime.h"

#include "vrml/field/FieldText.h"

VrmlSFTime* VrmlSFTime::clone() const { return new VrmlSFTime(*this); }
VrmlFieldType VrmlSFTime::type() const { return SFTIME; }
std::ostream& VrmlSFTime::print(std::ostream& out) const { return writeNumber(out, value_); }
