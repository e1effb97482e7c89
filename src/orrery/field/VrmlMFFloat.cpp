/*
 * Cloning retains the block of numbers instead of copying its contents.
 */
#include "orrery/field/VrmlMFFloat.h"

namespace orrery {

VrmlMFFloat* VrmlMFFloat::clone() const { return new VrmlMFFloat(*this); }
VrmlFieldType VrmlMFFloat::type() const { return MFFLOAT; }

}  // namespace orrery
