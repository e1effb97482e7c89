// One table per node class describes its interface once: name, kind, type, the
// member holding the value, the word used in type errors and the rule deciding
// whether printFields writes it. declareType, setField, printFields and the
// visitors over node-valued fields are generic code driven by that table.
//
// Usage in a catalogue class (members may be private: build the table inside a
// member function):
//
//   const VrmlFieldTable& VrmlNodeFoo::fieldTable()
//   {
//       using Self = VrmlNodeFoo;
//       using R = VrmlPrintRule;
//       static const VrmlFieldDesc descs[] = {
//           vrmlEventIn("set_fraction", VrmlField::SFFLOAT),
//           vrmlExposedField<&Self::offset_>("offset", R::near(0, 0, 0)),
//           vrmlField<&Self::appearance_>("appearance", R::notNull())
//               .constrain<&VrmlNode::asAppearance>("Appearance"),
//           vrmlEventOut("value_changed", VrmlField::SFFLOAT),
//       };
//       static const VrmlFieldTable table(descs);
//       return table;
//   }
#pragma once

#include "orrery/field/VrmlField.h"

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <type_traits>
#include <vector>

#include "orrery/node/VrmlNode.h"

namespace orrery {

class VrmlNodeDecl;

enum class VrmlFieldKind : unsigned char { EventIn, EventOut, Field, ExposedField };

// When printFields writes a field.
struct VrmlPrintRule {
    enum Test : unsigned char {
        Never,      // not written (eventIns, eventOuts, fields a class leaves out)
        Exact,      // numbers/bools/vectors: written when any component != default
        Near,       // written when any component differs from default by more than 1e-7
        NotEmpty,   // MF lists: written when not empty
        NotNull,    // SFNode: holds a node; SFString: holds a string (even "")
        Always,
        Custom,     // written when isDefault(value) is false
    };
    Test test = Never;
    double defaults[4] = {0, 0, 0, 0};
    bool (*isDefault)(const VrmlField& value) = nullptr;

    static constexpr VrmlPrintRule never() { return {}; }
    static constexpr VrmlPrintRule always() { return {Always, {0, 0, 0, 0}, nullptr}; }
    static constexpr VrmlPrintRule exact(double a, double b = 0, double c = 0, double d = 0)
    {
        return {Exact, {a, b, c, d}, nullptr};
    }
    static constexpr VrmlPrintRule near(double a, double b = 0, double c = 0, double d = 0)
    {
        return {Near, {a, b, c, d}, nullptr};
    }
    static constexpr VrmlPrintRule notEmpty() { return {NotEmpty, {0, 0, 0, 0}, nullptr}; }
    static constexpr VrmlPrintRule notNull() { return {NotNull, {0, 0, 0, 0}, nullptr}; }
    static constexpr VrmlPrintRule custom(bool (*isDefaultValue)(const VrmlField&))
    {
        return {Custom, {0, 0, 0, 0}, isDefaultValue};
    }
};

// Field class -> type code.
template <class F> struct VrmlFieldTypeOf;
#define ORRERY_FIELD_TYPE(Code, Class, Name) \
    template <> struct VrmlFieldTypeOf<Vrml##Class> { static constexpr VrmlFieldType value = VrmlField::Code; };
#include "orrery/field/FieldTypes.def"
#undef ORRERY_FIELD_TYPE

namespace vrml_field_table_detail {

template <class T> struct MemberOf;
template <class C, class F> struct MemberOf<F C::*> {
    using Class = C;
    using Field = F;
};

template <auto Member> VrmlField* access(VrmlNode& node)
{
    using M = MemberOf<decltype(Member)>;
    return &(static_cast<typename M::Class&>(node).*Member);
}

template <auto Member> void assign(VrmlNode& node, const VrmlField& value)
{
    using M = MemberOf<decltype(Member)>;
    static_cast<typename M::Class&>(node).*Member = static_cast<const typename M::Field&>(value);
}

template <auto Downcast> bool accepts(VrmlNode* node)
{
    return (node->*Downcast)() != nullptr;
}

} // namespace vrml_field_table_detail

// One interface entry of a class.
struct VrmlFieldDesc {
    const char* name = nullptr;
    VrmlFieldKind kind = VrmlFieldKind::Field;
    VrmlFieldType type = VrmlField::NO_FIELD;
    // The member holding the value (null for eventIns and member-less eventOuts).
    VrmlField* (*member)(VrmlNode& node) = nullptr;
    // Copies a value already checked to be of the right class into the member.
    void (*assign)(VrmlNode& node, const VrmlField& value) = nullptr;
    // Word in the "Invalid type" message; null means the type name (SFInt/MFInt
    // for the 32-bit integer types).
    const char* expectedWord = nullptr;
    // SFNode constraint: the node must answer this downcast (or be null or a PROTO).
    bool (*accepts)(VrmlNode* node) = nullptr;
    VrmlPrintRule print;

    // SFNode fields: only nodes answering the downcast are accepted; `word` names
    // the expected kind in the type error ("Appearance", "Child", ...).
    template <auto Downcast> VrmlFieldDesc constrain(const char* word) const
    {
        VrmlFieldDesc desc = *this;
        desc.accepts = &vrml_field_table_detail::accepts<Downcast>;
        desc.expectedWord = word;
        return desc;
    }
    // SFNode fields whose accepted kinds no single downcast answers.
    VrmlFieldDesc accepting(bool (*test)(VrmlNode* node), const char* word) const
    {
        VrmlFieldDesc desc = *this;
        desc.accepts = test;
        desc.expectedWord = word;
        return desc;
    }
    VrmlFieldDesc word(const char* expected) const
    {
        VrmlFieldDesc desc = *this;
        desc.expectedWord = expected;
        return desc;
    }
    bool isField() const { return kind == VrmlFieldKind::Field || kind == VrmlFieldKind::ExposedField; }
};

template <auto Member>
VrmlFieldDesc vrmlMemberDesc(const char* name, VrmlFieldKind kind, VrmlPrintRule rule)
{
    using M = vrml_field_table_detail::MemberOf<decltype(Member)>;
    VrmlFieldDesc desc;
    desc.name = name;
    desc.kind = kind;
    desc.type = VrmlFieldTypeOf<std::remove_cv_t<typename M::Field>>::value;
    desc.member = &vrml_field_table_detail::access<Member>;
    desc.assign = &vrml_field_table_detail::assign<Member>;
    desc.print = rule;
    return desc;
}

template <auto Member> VrmlFieldDesc vrmlField(const char* name, VrmlPrintRule rule)
{
    return vrmlMemberDesc<Member>(name, VrmlFieldKind::Field, rule);
}

template <auto Member> VrmlFieldDesc vrmlExposedField(const char* name, VrmlPrintRule rule)
{
    return vrmlMemberDesc<Member>(name, VrmlFieldKind::ExposedField, rule);
}

// An eventOut whose last value the node keeps in a member (never written).
template <auto Member> VrmlFieldDesc vrmlEventOutMember(const char* name)
{
    return vrmlMemberDesc<Member>(name, VrmlFieldKind::EventOut, VrmlPrintRule::never());
}

// An interface entry without a member: only its name, kind and type.
inline VrmlFieldDesc vrmlMemberlessDesc(const char* name, VrmlFieldKind kind, VrmlFieldType type)
{
    VrmlFieldDesc desc;
    desc.name = name;
    desc.kind = kind;
    desc.type = type;
    return desc;
}

inline VrmlFieldDesc vrmlEventIn(const char* name, VrmlFieldType type)
{
    return vrmlMemberlessDesc(name, VrmlFieldKind::EventIn, type);
}

inline VrmlFieldDesc vrmlEventOut(const char* name, VrmlFieldType type)
{
    return vrmlMemberlessDesc(name, VrmlFieldKind::EventOut, type);
}

// The generic operations over one class's table. Each class applies its own table
// and passes anything else to its base class, exactly as a hand-written class would.
class VrmlFieldTable {
public:
    template <std::size_t N>
    explicit VrmlFieldTable(const VrmlFieldDesc (&descs)[N]) : descs_(descs), count_(N)
    {
        for (const VrmlFieldDesc& desc : descs)
            if (desc.member && (desc.type == VrmlField::SFNODE || desc.type == VrmlField::MFNODE))
                holdsNodes_ = true;
    }
    // A table whose fields are written in the order named (names not in the
    // table are passed over; fields not named are not written).
    template <std::size_t N>
    VrmlFieldTable(const VrmlFieldDesc (&descs)[N], std::initializer_list<const char*> printOrder)
        : VrmlFieldTable(descs)
    {
        for (const char* name : printOrder)
            if (const VrmlFieldDesc* desc = find(name)) printOrder_.push_back(desc);
        writesInOwnOrder_ = true;
    }
    // The table of a class that adds no entries of its own.
    static const VrmlFieldTable& none();

    // Adds the entries to the declaration in table order (no declared defaults).
    void declare(VrmlNodeDecl* decl) const;

    // When the name is a field or exposedField of this table: type check, copy into
    // the member or report "Invalid type ...", and return true. Otherwise false, and
    // the caller passes the name to its base class.
    bool setField(VrmlNode& node, const char* fieldName, const VrmlField& value) const;

    // Writes, in table order (or the table's own writing order), every field whose
    // rule says it differs from its default. `indent` is the one printFields
    // received; lines get indent + 4.
    void printFields(const VrmlNode& node, std::ostream& out, int indent) const;
    // The same for one named field, for classes whose writing order differs from
    // their declaration order.
    void printField(const VrmlNode& node, std::ostream& out, int indent, const char* fieldName) const;

    // Visitors over this table's SFNode and MFNode members, in table order
    // (empty SFNode fields skipped), each passing the visit on through the
    // recursion guards of VrmlNode.
    void addToScene(VrmlNode& node, VrmlScene* scene, const char* relativeUrl) const;
    bool isChanged(VrmlNode& node) const;
    void clearCloneMarks(VrmlNode& node) const;
    void cloneChildren(VrmlNode& node, VrmlScope* scope) const;
    void cloneRoutes(VrmlNode& node, VrmlScope* scope) const;
    void accumTrans(VrmlNode& node, VrmlNode* transform) const;

    // The single place where a name is looked up (null when absent); with
    // `fieldsOnly`, eventIns and eventOuts are passed over.
    const VrmlFieldDesc* find(const char* fieldName, bool fieldsOnly = false) const;

    const VrmlFieldDesc* begin() const { return descs_; }
    const VrmlFieldDesc* end() const { return descs_ + count_; }
    std::size_t size() const { return count_; }
    // Whether any entry keeps nodes in a member (the visitors have work only then).
    bool holdsNodes() const { return holdsNodes_; }

    // Whether the field's current value differs from its default by the rule.
    static bool shouldWrite(const VrmlFieldDesc& desc, const VrmlField& value);
    // "SFInt"/"MFInt" for the integer types, otherwise the type name.
    static const char* expectedWordFor(const VrmlFieldDesc& desc);

private:
    VrmlFieldTable() : descs_(nullptr), count_(0) {}
    // Writes one field when its rule says it differs from its default.
    static void printDesc(const VrmlFieldDesc& desc, const VrmlNode& node, std::ostream& out,
                          int indent);

    const VrmlFieldDesc* descs_;
    std::size_t count_;
    bool holdsNodes_ = false;
    bool writesInOwnOrder_ = false;
    std::vector<const VrmlFieldDesc*> printOrder_;
};

}  // namespace orrery
