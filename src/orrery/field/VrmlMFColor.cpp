#include "orrery/field/VrmlMFColor.h"

VrmlMFColor* VrmlMFColor::clone() const { return new VrmlMFColor(*this); }
VrmlFieldType VrmlMFColor::type() const { return MFCOLOR; }
