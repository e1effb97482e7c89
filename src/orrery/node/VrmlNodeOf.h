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
// the base) and printFields of the table's fields. A class writing its fields in
// another order, or reacting to a field, overrides those.
#pragma once

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <ostream>

// The body of every declareType. Without a declaration it returns the class's own
// declaration, made on the first call and kept for the whole process (one reference
// is held here, so the built-in list releasing it can never destroy it). With a
// declaration (from a subclass) it adds the class's interface to it. Either way the
// base class's entries come first, then the class's own table.
inline VrmlNodeDecl* declareBuiltIn(VrmlNodeDecl*& own, VrmlNodeDecl* given, const char* typeName,
                                    VrmlNodeDecl::Creator creator,
                                    VrmlNodeDecl* (*declareBase)(VrmlNodeDecl*),
                                    const VrmlFieldTable& table)
{
    VrmlNodeDecl* decl = given;
    if (!decl) {
        if (own) return own;
        own = new VrmlNodeDecl(typeName, creator);
        own->retain();
        decl = own;
    }
    if (declareBase) declareBase(decl);
    table.declare(decl);
    return decl;
}

template <class Self, class Base> class VrmlNodeOf : public Base {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr)
    {
        static VrmlNodeDecl* own = nullptr;
        return declareBuiltIn(own, decl, Self::kTypeName, &newInstance, &Base::declareType,
                              Self::fieldTable());
    }
    static VrmlNode* newInstance(VrmlScene* scene) { return new Self(scene); }

    VrmlNodeDecl* nodeDecl() const override { return declareType(nullptr); }
    VrmlNode* cloneSelf() const override { return new Self(static_cast<const Self&>(*this)); }
    void setField(const char* fieldName, const VrmlField& value) override
    {
        if (!Self::fieldTable().setField(*this, fieldName, value)) Base::setField(fieldName, value);
    }
    std::ostream& printFields(std::ostream& out, int indent) const override
    {
        Self::fieldTable().printFields(*this, out, indent);
        return out;
    }

protected:
    using Base::Base;
    VrmlNodeOf(const VrmlNodeOf&) = default;
};
