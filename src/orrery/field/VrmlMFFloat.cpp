#include "orrery/field/VrmlMFFloat.h"

VrmlMFFloat* VrmlMFFloat::clone() const { return new VrmlMFFloat(*this); }
VrmlFieldType VrmlMFFloat::type() const { return MFFLOAT; }
