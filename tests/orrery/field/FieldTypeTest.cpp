// Type codes, type names and class queries of the field values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"

using namespace orrery;

namespace {

TEST(FieldTypeTest, EveryNameMapsToItsCodeAndBack)
{
    // The order is the rule here: the name at index i belongs to code i + 1, so SFBool is 1,
    // SFInt32 is 4 and MFNode is 19. The two node types come last, after all the other MF types.
    const char* const names[] = {"SFBool",   "SFColor", "SFFloat",  "SFInt32",  "SFRotation",
                                 "SFTime",   "SFVec2f", "SFVec3f",  "SFImage",  "SFString",
                                 "MFColor",  "MFFloat", "MFInt32",  "MFRotation", "MFString",
                                 "MFVec2f",  "MFVec3f", "SFNode",   "MFNode"};
    for (int code = 1; code <= 19; ++code) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(VrmlField::typeNameOf(code), names[code - 1]);
        EXPECT_EQ(VrmlField::typeFromName(names[code - 1]), code);
        // typeFromName() is asked once with a C string and once with a std::string, and both must
        // agree.
        EXPECT_EQ(VrmlField::typeFromName(std::string(names[code - 1])), code);
    }
    // The loop works with bare numbers; these two lines tie the names to the enum constants that
    // other code uses.
    EXPECT_EQ(VrmlField::typeFromName("SFInt32"), VrmlField::SFINT32);
    EXPECT_EQ(VrmlField::typeFromName("MFNode"), VrmlField::MFNODE);
}

// "SFInt" and "MFInt" are refused although the classes are called VrmlSFInt and VrmlMFInt: the
// names that count are SFInt32 and MFInt32. The others try wrong case, an empty name, spaces at
// either end and a longer word that starts with a valid name.
TEST(FieldTypeTest, UnknownNamesGiveNoField)
{
    // Only whole, case-exact names count.
    for (const char* name : {"SFInt", "sfbool", "", "SFBool ", " SFBool", "SFBoolean", "MFInt"})
        EXPECT_EQ(VrmlField::typeFromName(name), VrmlField::NO_FIELD) << '"' << name << '"';
    // The cast picks the C string form, which has to take a null pointer as an unknown name.
    EXPECT_EQ(VrmlField::typeFromName(static_cast<const char*>(nullptr)), VrmlField::NO_FIELD);
}

TEST(FieldTypeTest, CodesOutsideTheTableHaveTheInvalidName)
{
    // 0 and 20 are the direct neighbours of the valid range 1 to 19, where a bounds check that is
    // off by one would show.
    for (int code : {0, 20, -1, 1000}) { EXPECT_STREQ(VrmlField::typeNameOf(code), "<invalid field type>"); }

    // A value class that does not say its type is a plain field.
    struct PlainField : VrmlField {
        // Only clone() and print() are overridden, so the type, the name and the queries asked
        // below are the base class's own answers.
        VrmlField* clone() const override { return new PlainField(*this); }
        std::ostream& print(std::ostream& out) const override { return out; }
    };
    const PlainField plain;
    EXPECT_EQ(plain.type(), VrmlField::NO_FIELD);
    EXPECT_STREQ(plain.typeName(), "<invalid field type>");
    EXPECT_EQ(plain.asSFBool(), nullptr);
    EXPECT_EQ(plain.asMFNode(), nullptr);
}

// One instance of every class with the code it must report, and every query by name.
struct Sample {
    // The sample owns its field, which makes it movable but not copyable; loops over the samples
    // have to take them by reference.
    std::unique_ptr<VrmlField> field;
    VrmlFieldType code;
};

// The expected code is written out beside each object instead of being read from it, so a class
// that reports the wrong code is caught. A new field class needs an entry here, a case in query(),
// a name in the first test and a higher bound in both loops over the codes.
std::vector<Sample> oneOfEach()
{
    std::vector<Sample> samples;
    // Takes ownership of the raw pointer at once, so the calls below can pass a plain new.
    auto add = [&](VrmlField* f, VrmlFieldType code) { samples.push_back({std::unique_ptr<VrmlField>(f), code}); };
    add(new VrmlSFBool(true), VrmlField::SFBOOL);
    add(new VrmlSFColor(1, 0, 0), VrmlField::SFCOLOR);
    add(new VrmlSFFloat(1), VrmlField::SFFLOAT);
    add(new VrmlSFInt(1), VrmlField::SFINT32);
    add(new VrmlSFRotation(), VrmlField::SFROTATION);
    add(new VrmlSFTime(1), VrmlField::SFTIME);
    add(new VrmlSFVec2f(), VrmlField::SFVEC2F);
    add(new VrmlSFVec3f(), VrmlField::SFVEC3F);
    add(new VrmlSFImage(), VrmlField::SFIMAGE);
    add(new VrmlSFString("x"), VrmlField::SFSTRING);
    add(new VrmlMFColor(), VrmlField::MFCOLOR);
    add(new VrmlMFFloat(), VrmlField::MFFLOAT);
    add(new VrmlMFInt(), VrmlField::MFINT32);
    add(new VrmlMFRotation(), VrmlField::MFROTATION);
    add(new VrmlMFString(), VrmlField::MFSTRING);
    add(new VrmlMFVec2f(), VrmlField::MFVEC2F);
    add(new VrmlMFVec3f(), VrmlField::MFVEC3F);
    add(new VrmlSFNode(), VrmlField::SFNODE);
    add(new VrmlMFNode(), VrmlField::MFNODE);
    return samples;
}

// Each query, indexed by the type code of the class it answers for; both forms are asked.
const void* query(VrmlField& f, VrmlFieldType code)
{
    const VrmlField& c = f;
    // Asks that the modifiable and the read-only form give the same address, or both null, and
    // passes that address on. A plain EXPECT is needed here: GoogleTest's ASSERT returns without a
    // value, which a lambda returning a pointer cannot do.
    auto both = [](auto* modifiable, const auto* readOnly) -> const void* {
        EXPECT_EQ(static_cast<const void*>(modifiable), static_cast<const void*>(readOnly));
        return readOnly;
    };
    // Without a default label, a compiler that checks switches over enums can point out a type
    // code that has no case yet.
    switch (code) {
    case VrmlField::SFBOOL: return both(f.asSFBool(), c.asSFBool());
    case VrmlField::SFCOLOR: return both(f.asSFColor(), c.asSFColor());
    case VrmlField::SFFLOAT: return both(f.asSFFloat(), c.asSFFloat());
    case VrmlField::SFINT32: return both(f.asSFInt(), c.asSFInt());
    case VrmlField::SFROTATION: return both(f.asSFRotation(), c.asSFRotation());
    case VrmlField::SFTIME: return both(f.asSFTime(), c.asSFTime());
    case VrmlField::SFVEC2F: return both(f.asSFVec2f(), c.asSFVec2f());
    case VrmlField::SFVEC3F: return both(f.asSFVec3f(), c.asSFVec3f());
    case VrmlField::SFIMAGE: return both(f.asSFImage(), c.asSFImage());
    case VrmlField::SFSTRING: return both(f.asSFString(), c.asSFString());
    case VrmlField::MFCOLOR: return both(f.asMFColor(), c.asMFColor());
    case VrmlField::MFFLOAT: return both(f.asMFFloat(), c.asMFFloat());
    case VrmlField::MFINT32: return both(f.asMFInt(), c.asMFInt());
    case VrmlField::MFROTATION: return both(f.asMFRotation(), c.asMFRotation());
    case VrmlField::MFSTRING: return both(f.asMFString(), c.asMFString());
    case VrmlField::MFVEC2F: return both(f.asMFVec2f(), c.asMFVec2f());
    case VrmlField::MFVEC3F: return both(f.asMFVec3f(), c.asMFVec3f());
    case VrmlField::SFNODE: return both(f.asSFNode(), c.asSFNode());
    case VrmlField::MFNODE: return both(f.asMFNode(), c.asMFNode());
    case VrmlField::NO_FIELD: break;
    }
    return nullptr;
}

TEST(FieldTypeTest, EachClassReportsItsCodeAndAnswersOnlyItsOwnQuery)
{
    for (Sample& sample : oneOfEach()) {
        VrmlField& f = *sample.field;
        SCOPED_TRACE(VrmlField::typeNameOf(sample.code));
        EXPECT_EQ(f.type(), sample.code);
        EXPECT_STREQ(f.typeName(), VrmlField::typeNameOf(sample.code));
        // Every sample is asked all 19 queries, so a class that also answers for a related type,
        // say SFVec3f for SFColor, fails.
        for (int code = 1; code <= 19; ++code) {
            const auto asked = static_cast<VrmlFieldType>(code);
            // The query must return the object's own address, not just something that is not null.
            // Comparing untyped addresses works as long as the VrmlField part lies at the very
            // start of each field object.
            EXPECT_EQ(query(f, asked), asked == sample.code ? static_cast<const void*>(&f) : nullptr)
                << "query for " << VrmlField::typeNameOf(code);
        }
        // A clone is a new object of the same class printing the same text.
        std::unique_ptr<VrmlField> copy(f.clone());
        // Returning the object itself from clone() would fail here, and the two unique_ptrs would
        // then delete it twice.
        EXPECT_NE(copy.get(), &f);
        EXPECT_EQ(copy->type(), sample.code);
        std::ostringstream original, cloned;
        original << f;
        cloned << *copy;
        EXPECT_EQ(cloned.str(), original.str());
    }
}

}  // namespace
