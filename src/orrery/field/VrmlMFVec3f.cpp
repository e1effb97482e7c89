/*
 * Cloning copies no coordinates; both lists hold the block until one changes.
 */
#include "orrery/field/VrmlMFVec3f.h"

namespace orrery {

VrmlMFVec3f* VrmlMFVec3f::clone() const { return new VrmlMFVec3f(*this); }
VrmlFieldType VrmlMFVec3f::type() const { return MFVEC3F; }

}  // namespace orrery
