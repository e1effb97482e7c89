/*
 * Copies a 2-D vector and prints x, then y, with one space between them and none after the last.
 */
#include "orrery/field/VrmlSFVec2f.h"

#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

VrmlSFVec2f* VrmlSFVec2f::clone() const { return new VrmlSFVec2f(*this); }
VrmlFieldType VrmlSFVec2f::type() const { return SFVEC2F; }

std::ostream& VrmlSFVec2f::print(std::ostream& out) const
{
    for (int i = 0; i < 2; ++i) {
        if (i > 0) out.put(' ');
        writeNumber(out, xy_[i]);
    }
    return out;
}

}  // namespace orrery
