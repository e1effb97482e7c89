// The wiring every built-in node class shares, written once. A class derives from
// VrmlNodeOf<Self, Base> and states only its own facts:
//
//   class VrmlNodeBox : public VrmlNodeOf<VrmlNodeBox, VrmlNodeGeometry> {
//   public:
//       static constexpr const char* kTypeName = "Box";
//       explicit VrmlNodeBox(VrmlScene* scene = nullptr) : VrmlNodeOf(scene) {}
//   private:
//       friend VrmlNodeOf;                          // reaches the table and the copy
//       static const VrmlFieldTable& fieldTable();  // its own interface entries
//       ...
//   };
//
// From these it supplies the type's declaration (made once, the base's interface
// first), the creator, the copy, setField through the table (anything else goes to
// the base), printFields, and the visits that pass on to the nodes held in the
// table's SFNode and MFNode fields (copying, route copying, joining a scene, the
// changed test, clearing copy marks), each after the base class's own.
//
// printFields writes the table's fields in table order, then the base class's when
// the base writes fields too; a class whose inherited fields come first says so
// with `static constexpr bool kInheritedFieldsFirst = true;`.
//
// Every class declares its own fieldTable() (VrmlFieldTable::none() when it adds
// no entries): an inherited one would apply the base's entries twice.
//
// A family base without a type of its own (shared fields for its subclasses) sets
// kTypeName to nullptr: its declareType only adds its entries to a subclass's
// declaration. A class writing its fields some other way, or reacting to a field
// or a visit, overrides just that.
#pragma once

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <ostream>
#include <type_traits>

namespace orrery {

// The class's own declaration of a built-in type, before its interface is added. It is
// kept for the whole process: one reference is held here, so the built-in table releasing
// it can never destroy it.
inline VrmlNodeDecl* newBuiltIn(const char* typeName, VrmlNodeDecl::Creator creator)
{
    return (new VrmlNodeDecl(typeName, creator))->retain();
}

// The body of every declareType: adds the class's interface to a declaration (its own or a
// subclass's), the base class's entries first, then the class's own table.
inline VrmlNodeDecl* declareBuiltIn(VrmlNodeDecl* decl, VrmlNodeDecl* (*declareBase)(VrmlNodeDecl*),
                                    const VrmlFieldTable& table)
{
    if (declareBase) declareBase(decl);
    table.declare(decl);
    return decl;
}

template <class Self, class Base> class VrmlNodeOf : public Base {
public:
    // Seen by subclasses: this class's printFields writes fields of its own.
    static constexpr bool kWritesTableFields = true;

    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr)
    {
        if (decl) return declareBuiltIn(decl, &declareBase, Self::fieldTable());
        // Made by the first caller (another thread meanwhile waits) and read-only afterwards.
        static VrmlNodeDecl* const own =
            Self::kTypeName ? declareBuiltIn(newBuiltIn(Self::kTypeName, &newInstance), &declareBase,
                                             Self::fieldTable())
                            : nullptr;
        return own;
    }
    static VrmlNode* newInstance(VrmlScene* scene)
    {
        if constexpr (std::is_abstract_v<Self>)
            return nullptr;
        else
            return new Self(scene);
    }

    VrmlNodeDecl* nodeDecl() const override { return declareType(nullptr); }
    VrmlNode* cloneSelf() const override
    {
        if constexpr (std::is_abstract_v<Self>)
            return nullptr;
        else
            return new Self(static_cast<const Self&>(*this));
    }
    void setField(const char* fieldName, const VrmlField& value) override
    {
        if (!Self::fieldTable().setField(*this, fieldName, value)) Base::setField(fieldName, value);
    }
    std::ostream& printFields(std::ostream& out, int indent) const override
    {
        if (inheritedFieldsFirst()) printInheritedFields(out, indent);
        Self::fieldTable().printFields(*this, out, indent);
        if (!inheritedFieldsFirst()) printInheritedFields(out, indent);
        return out;
    }

    void cloneChildren(VrmlScope* scope) override
    {
        Base::cloneChildren(scope);
        Self::fieldTable().cloneChildren(*this, scope);
    }
    void cloneRoutes(VrmlScope* scope) override
    {
        Base::cloneRoutes(scope);
        Self::fieldTable().cloneRoutes(*this, scope);
    }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override
    {
        Base::addToScene(scene, relativeUrl);
        Self::fieldTable().addToScene(*this, scene, relativeUrl);
    }
    bool isChanged() override { return Base::isChanged() || Self::fieldTable().isChanged(*this); }
    void clearCloneMarks() override
    {
        Base::clearCloneMarks();
        Self::fieldTable().clearCloneMarks(*this);
    }

protected:
    using Base::Base;
    VrmlNodeOf(const VrmlNodeOf&) = default;

private:
    static VrmlNodeDecl* declareBase(VrmlNodeDecl* decl)
    {
        if constexpr (requires { Base::declareType(decl); })
            return Base::declareType(decl);
        else
            return decl;
    }
    static constexpr bool inheritedFieldsFirst()
    {
        if constexpr (requires { Self::kInheritedFieldsFirst; })
            return Self::kInheritedFieldsFirst;
        else
            return false;
    }
    void printInheritedFields(std::ostream& out, int indent) const
    {
        if constexpr (requires { Base::kWritesTableFields; }) Base::printFields(out, indent);
    }
};

}  // namespace orrery
