// Base of the nineteen field value classes: type codes, type names, class queries.
#pragma once
#include <iosfwd>
#include <string_view>

class VrmlSFBool;
class VrmlSFColor;
class VrmlSFFloat;
class VrmlSFImage;
class VrmlSFInt;
class VrmlSFNode;
class VrmlSFRotation;
class VrmlSFString;
class VrmlSFTime;
class VrmlSFVec2f;
class VrmlSFVec3f;
class VrmlMFColor;
class VrmlMFFloat;
class VrmlMFInt;
class VrmlMFNode;
class VrmlMFRotation;
class VrmlMFString;
class VrmlMFVec2f;
class VrmlMFVec3f;

class VrmlField {
public:
    // The codes index the name table (code - 1); their order is fixed and not alphabetical.
    enum VrmlFieldType : int {
        NO_FIELD = 0,
        SFBOOL,
        SFCOLOR,
        SFFLOAT,
        SFINT32,
        SFROTATION,
        SFTIME,
        SFVEC2F,
        SFVEC3F,
        SFIMAGE,
        SFSTRING,
        MFCOLOR,
        MFFLOAT,
        MFINT32,
        MFROTATION,
        MFSTRING,
        MFVEC2F,
        MFVEC3F,
        SFNODE,
        MFNODE
    };

    virtual ~VrmlField() = default;

    // A new heap object of the same class holding an equal value.
    virtual VrmlField* clone() const = 0;
    // Writes the value in its VRML text form; no line break around it unless the class says so.
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual VrmlFieldType type() const;

    // Class queries: each class answers itself from its own pair, null from all others.
    virtual const VrmlSFBool* asSFBool() const;
    virtual VrmlSFBool* asSFBool();
    virtual const VrmlSFColor* asSFColor() const;
    virtual VrmlSFColor* asSFColor();
    virtual const VrmlSFFloat* asSFFloat() const;
    virtual VrmlSFFloat* asSFFloat();
    virtual const VrmlSFImage* asSFImage() const;
    virtual VrmlSFImage* asSFImage();
    virtual const VrmlSFInt* asSFInt() const;
    virtual VrmlSFInt* asSFInt();
    virtual const VrmlSFNode* asSFNode() const;
    virtual VrmlSFNode* asSFNode();
    virtual const VrmlSFRotation* asSFRotation() const;
    virtual VrmlSFRotation* asSFRotation();
    virtual const VrmlSFString* asSFString() const;
    virtual VrmlSFString* asSFString();
    virtual const VrmlSFTime* asSFTime() const;
    virtual VrmlSFTime* asSFTime();
    virtual const VrmlSFVec2f* asSFVec2f() const;
    virtual VrmlSFVec2f* asSFVec2f();
    virtual const VrmlSFVec3f* asSFVec3f() const;
    virtual VrmlSFVec3f* asSFVec3f();
    virtual const VrmlMFColor* asMFColor() const;
    virtual VrmlMFColor* asMFColor();
    virtual const VrmlMFFloat* asMFFloat() const;
    virtual VrmlMFFloat* asMFFloat();
    virtual const VrmlMFInt* asMFInt() const;
    virtual VrmlMFInt* asMFInt();
    virtual const VrmlMFNode* asMFNode() const;
    virtual VrmlMFNode* asMFNode();
    virtual const VrmlMFRotation* asMFRotation() const;
    virtual VrmlMFRotation* asMFRotation();
    virtual const VrmlMFString* asMFString() const;
    virtual VrmlMFString* asMFString();
    virtual const VrmlMFVec2f* asMFVec2f() const;
    virtual VrmlMFVec2f* asMFVec2f();
    virtual const VrmlMFVec3f* asMFVec3f() const;
    virtual VrmlMFVec3f* asMFVec3f();

    // Name of this value's type ("SFBool" ... "MFNode"), or "<invalid field type>".
    const char* typeName() const;
    // Name of a type code, or "<invalid field type>" for a code outside 1..19.
    static const char* typeNameOf(int code);
    // Code whose name equals the text exactly (case-sensitive), else NO_FIELD.
    static VrmlFieldType typeFromName(std::string_view name);
    static VrmlFieldType typeFromName(const char* name);

protected:
    VrmlField() = default;
    VrmlField(const VrmlField&) = default;
    VrmlField& operator=(const VrmlField&) = default;
};

using VrmlFieldType = VrmlField::VrmlFieldType;

std::ostream& operator<<(std::ostream& out, const VrmlField& field);
