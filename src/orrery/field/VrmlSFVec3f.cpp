/*
 * Copies a 3-D vector and prints x, y and z in order, with single spaces between them and none
 * after.
 */
#include "orrery/field/VrmlSFVec3f.h"

#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFVec3f* VrmlSFVec3f::clone() const { return new VrmlSFVec3f(*this); }
VrmlFieldType VrmlSFVec3f::type() const { return SFVEC3F; }

std::ostream& VrmlSFVec3f::print(std::ostream& out) const
{
    for (int i = 0; i < 3; ++i) {
        if (i > 0) out.put(' ');
        writeNumber(out, xyz_[i]);
    }
    return out;
}

}  // namespace orrery
