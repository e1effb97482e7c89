#include "orrery/field/VrmlField.h"

#include <ostream>

namespace {

constexpr const char* kTypeNames[] = {
    "SFBool",  "SFColor",  "SFFloat",    "SFInt32",  "SFRotation", "SFTime",  "SFVec2f",
    "SFVec3f", "SFImage",  "SFString",   "MFColor",  "MFFloat",    "MFInt32", "MFRotation",
    "MFString", "MFVec2f", "MFVec3f",    "SFNode",   "MFNode",
};
constexpr int kTypeCount = static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0]);
static_assert(kTypeCount == VrmlField::MFNODE, "one name per type code");

}  // namespace

VrmlFieldType VrmlField::type() const { return NO_FIELD; }

const char* VrmlField::typeName() const { return typeNameOf(type()); }

const char* VrmlField::typeNameOf(int code)
{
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

#define VRML_FIELD_DOWNCAST(Name)                                  \
    const Vrml##Name* VrmlField::as##Name() const { return nullptr; } \
    Vrml##Name* VrmlField::as##Name() { return nullptr; }

VRML_FIELD_DOWNCAST(SFBool)
VRML_FIELD_DOWNCAST(SFColor)
VRML_FIELD_DOWNCAST(SFFloat)
VRML_FIELD_DOWNCAST(SFImage)
VRML_FIELD_DOWNCAST(SFInt)
VRML_FIELD_DOWNCAST(SFNode)
VRML_FIELD_DOWNCAST(SFRotation)
VRML_FIELD_DOWNCAST(SFString)
VRML_FIELD_DOWNCAST(SFTime)
VRML_FIELD_DOWNCAST(SFVec2f)
VRML_FIELD_DOWNCAST(SFVec3f)
VRML_FIELD_DOWNCAST(MFColor)
VRML_FIELD_DOWNCAST(MFFloat)
VRML_FIELD_DOWNCAST(MFInt)
VRML_FIELD_DOWNCAST(MFNode)
VRML_FIELD_DOWNCAST(MFRotation)
VRML_FIELD_DOWNCAST(MFString)
VRML_FIELD_DOWNCAST(MFVec2f)
VRML_FIELD_DOWNCAST(MFVec3f)

#undef VRML_FIELD_DOWNCAST

std::ostream& operator<<(std::ostream& out, const VrmlField& field) { return field.print(out); }
