/*
 * A clone costs the same for any length, as the block is shared.
 */
#include "orrery/field/VrmlMFRotation.h"

namespace orrery {

VrmlMFRotation* VrmlMFRotation::clone() const { return new VrmlMFRotation(*this); }
VrmlFieldType VrmlMFRotation::type() const { return MFROTATION; }

}  // namespace orrery
