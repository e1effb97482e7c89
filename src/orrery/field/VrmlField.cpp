/*
 * Maps field type codes to names and back, and gives the default answers of the class queries.
 * Names and queries are both generated from FieldTypes.def, so one list keeps them in step.
 * typeName goes through the virtual type, so a derived class gets its name by overriding that
 * alone.
 */
#include "orrery/field/VrmlField.h"

#include <ostream>

namespace orrery {

namespace {

constexpr const char* kTypeNames[] = {
#define ORRERY_FIELD_TYPE(Code, Class, Name) Name,
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE
};
constexpr int kTypeCount = static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0]);
// Holds only while MFNODE is the last code, numbered from 1 without gaps.
static_assert(kTypeCount == VrmlField::MFNODE, "one name per type code");

}  // namespace

VrmlFieldType VrmlField::type() const { return NO_FIELD; }

const char* VrmlField::typeName() const { return typeNameOf(type()); }

const char* VrmlField::typeNameOf(int code)
{
    // NO_FIELD, code 0, is refused here too; code 1 reads entry 0.
    if (code < 1 || code > kTypeCount) return "<invalid field type>";
    return kTypeNames[code - 1];
}

VrmlFieldType VrmlField::typeFromName(std::string_view name)
{
    for (int i = 0; i < kTypeCount; ++i)
        if (name == kTypeNames[i]) return static_cast<VrmlFieldType>(i + 1);
    return NO_FIELD;
}

VrmlFieldType VrmlField::typeFromName(const char* name)
{
    return name ? typeFromName(std::string_view(name)) : NO_FIELD;
}

#define ORRERY_FIELD_TYPE(Code, Class, Name)                          \
    const Vrml##Class* VrmlField::as##Class() const { return nullptr; } \
    Vrml##Class* VrmlField::as##Class() { return nullptr; }
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE

std::ostream& operator<<(std::ostream& out, const VrmlField& field) { return field.print(out); }

}  // namespace orrery
