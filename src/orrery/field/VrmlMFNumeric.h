// Common storage, copy rules and text form of the six numeric lists (MFColor, MFFloat,
// MFInt32, MFRotation, MFVec2f, MFVec3f): a list of elements of K scalars each, held in a
// shared VrmlValueBlock so that copies cost constant time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <type_traits>
#include <utility>
#include <vector>

#include "orrery/field/VrmlField.h"
#include "orrery/field/VrmlValueBlock.h"

namespace orrery {

template <class Scalar, int K>
class VrmlMFNumeric : public VrmlField {
public:
    using ScalarType = Scalar;
    using Block = VrmlValueBlock<Scalar>;
    static constexpr int kScalarsPerElement = K;

    // Number of elements.
    size_t size() const { return block_->scalarCount() / K; }
    size_t scalarCount() const { return block_->scalarCount(); }
    // The scalars, element after element; nullptr when the list is empty.
    const Scalar* get() const { return block_->data(); }
    // One-scalar lists: the value of element i; others: the first scalar of element i.
    auto operator[](size_t i) const
    {
        if constexpr (K == 1)
            return block_->data()[i];
        else
            return block_->data() + i * K;
    }

    // Replaces the contents by a new block of n elements copied from scalars (zeros when
    // scalars is null); the old block is released, never written to.
    void set(size_t n, const Scalar* scalars) { replace(Block::create(n * K, scalars)); }
    // Replaces the contents by these scalars, taken over without copying.
    void set(std::vector<Scalar>&& scalars) { replace(Block::adopt(std::move(scalars))); }

    // Writable scalars for filling a list in place (e.g. one made with n elements and no
    // source). A shared block is first copied, so other lists never see the change.
    Scalar* mutableData()
    {
        if (block_->isShared()) replace(Block::create(block_->scalarCount(), block_->data()));
        return block_->writableData();
    }

    // The block itself, for observing how lists share it.
    const Block* block() const { return block_; }

    // One element: its scalars separated by blanks. Otherwise "[", the elements separated by
    // ", ", a blank after the last one, "]"; an empty list is "[]".
    std::ostream& print(std::ostream& out) const override;

protected:
    VrmlMFNumeric() : block_(Block::create(0, nullptr)) {}
    VrmlMFNumeric(size_t n, const Scalar* scalars) : block_(Block::create(n * K, scalars)) {}
    explicit VrmlMFNumeric(std::vector<Scalar>&& scalars) : block_(Block::adopt(std::move(scalars))) {}
    VrmlMFNumeric(const VrmlMFNumeric& other) : VrmlField(other), block_(other.block_->retain()) {}
    VrmlMFNumeric& operator=(const VrmlMFNumeric& other)
    {
        if (this != &other) replace(other.block_->retain());
        return *this;
    }
    ~VrmlMFNumeric() override { block_->release(); }

private:
    void replace(Block* block)
    {
        block_->release();
        block_ = block;
    }

    Block* block_;
};

extern template class VrmlMFNumeric<float, 1>;
extern template class VrmlMFNumeric<float, 2>;
extern template class VrmlMFNumeric<float, 3>;
extern template class VrmlMFNumeric<float, 4>;
extern template class VrmlMFNumeric<int32_t, 1>;

}  // namespace orrery
