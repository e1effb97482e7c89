/// @file
/// Base of the nineteen field value classes: type codes, type names, class queries.
///
/// A node's field is read with VrmlNode::fieldValue(name), which gives the node's own value
/// (not a copy, valid while the node keeps it); the class queries (asSFVec3f(), asMFNode(),
/// ...) turn it into the typed class, null when the field is of another type.
#pragma once
#include <iosfwd>
#include <string_view>

namespace orrery {

#define ORRERY_FIELD_TYPE(Code, Class, Name) class Vrml##Class;
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE

class VrmlField {
public:
    /// The codes index the name table (code - 1), in the order of the list.
    enum VrmlFieldType : int {
        NO_FIELD = 0,
#define ORRERY_FIELD_TYPE(Code, Class, Name) Code,
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE
    };

    virtual ~VrmlField() = default;

    /// A new heap object of the same class holding an equal value.
    virtual VrmlField* clone() const = 0;
    /// Writes the value in its VRML text form; no line break around it unless the class says so.
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual VrmlFieldType type() const;

    /// Class queries: each class answers itself from its own pair, null from all others.
#define ORRERY_FIELD_TYPE(Code, Class, Name)              \
    virtual const Vrml##Class* as##Class() const; \
    virtual Vrml##Class* as##Class();
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE

    /// Name of this value's type ("SFBool" ... "MFNode"), or "<invalid field type>".
    const char* typeName() const;
    /// Name of a type code, or "<invalid field type>" for a code outside 1..19.
    static const char* typeNameOf(int code);
    /// Code whose name equals the text exactly (case-sensitive), else NO_FIELD.
    static VrmlFieldType typeFromName(std::string_view name);
    static VrmlFieldType typeFromName(const char* name);

protected:
    VrmlField() = default;
    VrmlField(const VrmlField&) = default;
    VrmlField& operator=(const VrmlField&) = default;
};

using VrmlFieldType = VrmlField::VrmlFieldType;

std::ostream& operator<<(std::ostream& out, const VrmlField& field);

}  // namespace orrery
