/*
 * Copies a rotation and prints its four stored numbers, axis first and angle last, with single
 * spaces between them and none after.
 */
#include "orrery/field/VrmlSFRotation.h"

#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFRotation* VrmlSFRotation::clone() const { return new VrmlSFRotation(*this); }
VrmlFieldType VrmlSFRotation::type() const { return SFROTATION; }

std::ostream& VrmlSFRotation::print(std::ostream& out) const
{
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out.put(' ');
        writeNumber(out, value_[i]);
    }
    return out;
}

}  // namespace orrery
