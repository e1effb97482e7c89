/*
 * A clone shares the scalars' block until either list is changed.
 */
#include "orrery/field/VrmlMFColor.h"

namespace orrery {

VrmlMFColor* VrmlMFColor::clone() const { return new VrmlMFColor(*this); }
VrmlFieldType VrmlMFColor::type() const { return MFCOLOR; }

}  // namespace orrery
