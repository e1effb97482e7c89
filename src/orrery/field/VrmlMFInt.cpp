#include "orrery/field/VrmlMFInt.h"

VrmlMFInt* VrmlMFInt::clone() const { return new VrmlMFInt(*this); }
VrmlFieldType VrmlMFInt::type() const { return MFINT32; }
