/*
 * Cloning shares the integers; mutableData separates the lists before a write.
 */
#include "orrery/field/VrmlMFInt.h"

namespace orrery {

VrmlMFInt* VrmlMFInt::clone() const { return new VrmlMFInt(*this); }
VrmlFieldType VrmlMFInt::type() const { return MFINT32; }

}  // namespace orrery
