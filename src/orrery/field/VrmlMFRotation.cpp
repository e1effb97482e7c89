#include "orrery/field/VrmlMFRotation.h"

VrmlMFRotation* VrmlMFRotation::clone() const { return new VrmlMFRotation(*this); }
VrmlFieldType VrmlMFRotation::type() const { return MFROTATION; }
