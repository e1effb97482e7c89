/*
 * The copy made by clone retains the same block of scalars.
 */
#include "orrery/field/VrmlMFVec2f.h"

namespace orrery {

VrmlMFVec2f* VrmlMFVec2f::clone() const { return new VrmlMFVec2f(*this); }
VrmlFieldType VrmlMFVec2f::type() const { return MFVEC2F; }

}  // namespace orrery
