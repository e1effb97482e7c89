/*
 * Copies a text field, its null state included, and prints the stored string through writeQuoted.
 */
#include "orrery/field/VrmlSFString.h"

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFString* VrmlSFString::clone() const { return new VrmlSFString(*this); }
VrmlFieldType VrmlSFString::type() const { return SFSTRING; }
std::ostream& VrmlSFString::print(std::ostream& out) const { return writeQuoted(out, text_); }

}  // namespace orrery
