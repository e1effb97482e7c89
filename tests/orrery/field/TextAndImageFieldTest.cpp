// Copy rules of the text and image values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"

using namespace orrery;

namespace {

// A null text and an empty one are separate values: get returns a null pointer for the first and a
// pointer to "" for the second. Code that merges them loses that difference.
TEST(FieldSFStringTest, NullAndEmptyTextsDiffer)
{
    const VrmlSFString none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_TRUE(none.isNull());
    const VrmlSFString empty("");
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_FALSE(empty.isNull());

    // Both kinds survive copies, clones and set.
    EXPECT_EQ(VrmlSFString(none).get(), nullptr);
    std::unique_ptr<VrmlSFString> cloned(empty.clone());
    EXPECT_FALSE(cloned->isNull());
    // The cast names the pointer overload, since set also takes a std::string.
    cloned->set(static_cast<const char*>(nullptr));
    EXPECT_TRUE(cloned->isNull());
    cloned->set(std::string("back"));
    EXPECT_STREQ(cloned->get(), "back");
}

TEST(FieldSFStringTest, CopiesOwnTheirText)
{
    std::string source = "first";
    VrmlSFString a(source.c_str());
    // Changing the source after construction shows whether the field kept its own characters or
    // only the pointer.
    source[0] = 'F';
    EXPECT_STREQ(a.get(), "first");

    VrmlSFString b(a);
    b.set("second");
    EXPECT_STREQ(a.get(), "first");

    a = b;
    EXPECT_STREQ(a.get(), "second");
    a = *&a;
    EXPECT_STREQ(a.get(), "second");
    // The argument points into the text being replaced, so it must be read before the old text is
    // freed.
    a.set(a.get());  // from its own text
    EXPECT_STREQ(a.get(), "second");
}

TEST(FieldMFStringTest, EntriesAreCopiedAndNullEntriesKept)
{
    const char* texts[] = {"a", nullptr, ""};
    VrmlMFString list(3, texts);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0], "a");
    EXPECT_EQ(list[1], nullptr);
    EXPECT_STREQ(list.get(2), "");

    // A null array gives null entries, not empty strings.
    const VrmlMFString allNull(2, nullptr);
    EXPECT_EQ(allNull.size(), 2u);
    EXPECT_EQ(allNull[0], nullptr);
    EXPECT_EQ(allNull[1], nullptr);

    VrmlMFString copy(list);
    // Shortens the copy to its first entry; the list it came from must keep all three.
    copy.set(1, texts);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0], "a");
    EXPECT_EQ(copy.size(), 1u);

    list = copy;
    EXPECT_EQ(list.size(), 1u);
    list = *&list;
    EXPECT_STREQ(list[0], "a");
}

TEST(FieldMFStringTest, SetFromItsOwnEntries)
{
    VrmlMFString list(std::vector<std::string>{"x", "y", "z"});
    // These pointers lead into the list's own strings, in swapped order. Overwriting entry 0 with
    // "z" before reading the second pointer would give "z", "z" instead of "z", "x".
    const char* mine[] = {list[2], list[0]};
    list.set(2, mine);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0], "z");
    EXPECT_STREQ(list[1], "x");
}

TEST(FieldSFImageTest, CopiesDuplicateThePixels)
{
    // Width 2, height 1 and one component per pixel make 2 bytes.
    VrmlSFImage image(2, 1, 1, std::vector<unsigned char>{10, 200});
    const VrmlSFImage copy(image);
    ASSERT_NE(copy.pixels(), nullptr);
    EXPECT_NE(copy.pixels(), image.pixels());
    EXPECT_EQ(copy.byteCount(), 2u);
    EXPECT_EQ(copy.pixels()[1], 200);

    VrmlSFImage target(1, 1, 3, std::vector<unsigned char>{1, 2, 3});
    // Dimensions and bytes must change together: 1 x 1 x 3 with 3 bytes becomes 2 x 1 x 1 with 2.
    target = image;
    EXPECT_EQ(target.width(), 2);
    EXPECT_EQ(target.height(), 1);
    EXPECT_EQ(target.nComponents(), 1);
    EXPECT_EQ(target.byteCount(), 2u);
    target = *&target;
    EXPECT_EQ(target.byteCount(), 2u);

    // An image without bytes reports null pixels; the earlier copy keeps its own.
    image.set(0, 0, 0, {});
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_EQ(copy.pixels()[0], 10);
}

TEST(FieldSFImageTest, AdoptsThePixelBytes)
{
    std::vector<unsigned char> pixels(64 * 64 * 3, 7);
    // Taken before the move, so an equal address afterwards shows that the buffer was adopted.
    const unsigned char* data = pixels.data();
    const VrmlSFImage image(64, 64, 3, std::move(pixels));
    EXPECT_EQ(image.pixels(), data);
}

}  // namespace
