// Sharing and copy rules of the six numeric lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "orrery/field/Fields.h"

using namespace orrery;

namespace {

// Fixture shared by the typed tests, which run once for each list type. Its members depend on the
// template parameter, so the tests reach them through this-> or TestFixture::.
template <class List>
class FieldNumericListTest : public testing::Test {
protected:
    using Scalar = typename List::ScalarType;
    // Scalars in one element, such as 3 for a VrmlMFVec3f. Expected sizes are multiplied by it so
    // that one test body fits all six lists.
    static constexpr int K = List::kScalarsPerElement;

    // n elements whose scalars count up from first.
    static List make(size_t n, int first = 1)
    {
        // For a VrmlMFVec3f, make(2) holds the scalars 1 to 6 and make(2, 100) holds 100 to 105.
        // The small whole numbers are exact as float, so the tests can compare with plain
        // equality.
        std::vector<Scalar> scalars(n * K);
        for (size_t i = 0; i < scalars.size(); ++i) scalars[i] = static_cast<Scalar>(first + static_cast<int>(i));
        return List(n, scalars.data());
    }
    // Returns a copy, so a snapshot taken before a change stays valid whatever happens to the
    // list's block.
    static std::vector<Scalar> values(const List& list)
    {
        return std::vector<Scalar>(list.get(), list.get() + list.scalarCount());
    }
};

using ListTypes = testing::Types<VrmlMFColor, VrmlMFFloat, VrmlMFInt, VrmlMFRotation, VrmlMFVec2f, VrmlMFVec3f>;
TYPED_TEST_SUITE(FieldNumericListTest, ListTypes);

TYPED_TEST(FieldNumericListTest, SizesCountElementsNotScalars)
{
    const TypeParam three = this->make(3);
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(three.scalarCount(), 3u * this->K);
    EXPECT_EQ(three.block()->useCount(), 1);

    const TypeParam empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.get(), nullptr);
    ASSERT_NE(empty.block(), nullptr);  // an empty list still has its own block

    // A null pointer with a count gives that many elements with every scalar 0, not an empty list.
    const TypeParam zeros(2, nullptr);
    EXPECT_EQ(this->values(zeros), std::vector<typename TestFixture::Scalar>(2 * this->K, 0));
}

TYPED_TEST(FieldNumericListTest, CopiesShareTheBlock)
{
    const TypeParam original = this->make(4);
    {
        const TypeParam copy(original);
        std::unique_ptr<VrmlField> cloned(original.clone());
        EXPECT_EQ(copy.block(), original.block());
        EXPECT_EQ(static_cast<TypeParam*>(cloned.get())->block(), original.block());
        // Original, copy and clone each count once; leaving the scope must bring this back to 1.
        EXPECT_EQ(original.block()->useCount(), 3);
    }
    EXPECT_EQ(original.block()->useCount(), 1);
}

TYPED_TEST(FieldNumericListTest, SetOnACopyLeavesTheOriginalAlone)
{
    TypeParam original = this->make(2);
    const auto before = this->values(original);
    TypeParam copy(original);

    const TypeParam other = this->make(5, 100);
    // The copy shares its block until here. Set must leave that block untouched and move the copy
    // to another, which also drops the original's count back to 1.
    copy.set(other.size(), other.get());
    EXPECT_EQ(this->values(original), before);
    EXPECT_EQ(this->values(copy), this->values(other));
    EXPECT_NE(copy.block(), original.block());
    EXPECT_EQ(original.block()->useCount(), 1);

    // Writing in place through a shared list copies the block first.
    TypeParam sharer(original);
    // The first scalar was 1, so a write that reached the shared block would show up in the
    // original.
    sharer.mutableData()[0] = 99;
    EXPECT_EQ(this->values(original), before);
    EXPECT_EQ(sharer.get()[0], 99);
    EXPECT_EQ(original.block()->useCount(), 1);
}

TYPED_TEST(FieldNumericListTest, AssignmentSharesAndSelfAssignmentChangesNothing)
{
    TypeParam target = this->make(2);
    // Also keeps the old block alive after target lets go of it, so that reading its count through
    // oldBlock is valid; that count falls from 2 to 1.
    const TypeParam keeper(target);  // observes the target's old block
    const auto* oldBlock = keeper.block();
    const TypeParam source = this->make(3, 50);

    target = source;
    EXPECT_EQ(target.block(), source.block());
    EXPECT_EQ(source.block()->useCount(), 2);
    EXPECT_EQ(oldBlock->useCount(), 1);

    const auto* block = target.block();
    // Target and source share the block, so the count must stay at 2 and the block must not be
    // replaced.
    target = *&target;
    EXPECT_EQ(target.block(), block);
    EXPECT_EQ(block->useCount(), 2);
}

TYPED_TEST(FieldNumericListTest, SetFromItsOwnScalars)
{
    TypeParam list = this->make(3);
    const auto before = this->values(list);
    // The pointer leads into the list's own block, so the scalars must be copied before that block
    // is given up or overwritten. With K = 3 the list holds 1 to 9, the source starts at 4, and 4
    // to 9 remain.
    list.set(2, list.get() + this->K);  // keep the last two elements
    EXPECT_EQ(this->values(list), std::vector<typename TestFixture::Scalar>(before.begin() + this->K, before.end()));
}

TEST(FieldNumericListAdoptionTest, AdoptedScalarsAreNotCopied)
{
    std::vector<float> coordinates(3000, 1.0f);
    // The address is taken before the move. Moving a vector hands over its buffer, so finding the
    // same address in the list proves that nothing was copied; the 3000 floats make 1000 points.
    const float* data = coordinates.data();
    VrmlMFVec3f points(std::move(coordinates));
    EXPECT_EQ(points.get(), data);
    EXPECT_EQ(points.size(), 1000u);

    std::vector<int32_t> indices{0, 1, 2, -1};
    const int32_t* indexData = indices.data();
    VrmlMFInt coordIndex;
    coordIndex.set(std::move(indices));
    EXPECT_EQ(coordIndex.get(), indexData);
    EXPECT_EQ(coordIndex[3], -1);
}

TEST(FieldNumericListAdoptionTest, ElementAccess)
{
    const float scalars[] = {1, 2, 3, 4, 5, 6};
    const VrmlMFVec3f points(2, scalars);
    // Element 1 starts at scalar 1 * 3, so its components are scalars 3 to 5, with the values 4, 5
    // and 6.
    EXPECT_EQ(points[1][0], 4.0f);
    EXPECT_EQ(points[1][2], 6.0f);
    const VrmlMFFloat keys(std::vector<float>{0.25f, 0.75f});
    // With one scalar per element, indexing gives the scalar itself, not a pointer to it.
    EXPECT_EQ(keys[1], 0.75f);
    // A trailing partial element is not counted.
    EXPECT_EQ(VrmlMFVec2f(std::vector<float>{1, 2, 3}).size(), 1u);
}

}  // namespace
