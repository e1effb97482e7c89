// The scalar array of a numeric list, shared by every list copied from it. Copying a list
// only adds a use; a block that is shared is never written to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace orrery {

template <class Scalar>
class VrmlValueBlock {
public:
    // A new block holding a copy of count scalars (zeros when source is null); use count 1.
    static VrmlValueBlock* create(size_t count, const Scalar* source)
    {
        return source ? new VrmlValueBlock(std::vector<Scalar>(source, source + count))
                      : new VrmlValueBlock(std::vector<Scalar>(count));
    }
    // A new block taking over the scalars without copying them; use count 1.
    static VrmlValueBlock* adopt(std::vector<Scalar>&& scalars)
    {
        return new VrmlValueBlock(std::move(scalars));
    }

    VrmlValueBlock(const VrmlValueBlock&) = delete;
    VrmlValueBlock& operator=(const VrmlValueBlock&) = delete;

    VrmlValueBlock* retain()
    {
        ++useCount_;
        return this;
    }
    // Drops one use; the block is freed with its last use.
    void release()
    {
        if (--useCount_ == 0) delete this;
    }

    int32_t useCount() const { return useCount_; }
    bool isShared() const { return useCount_ > 1; }
    // Number of scalars (not elements).
    size_t scalarCount() const { return scalars_.size(); }
    // The scalars, or nullptr when there are none.
    const Scalar* data() const { return scalars_.empty() ? nullptr : scalars_.data(); }
    // Writable scalars; only for a block that is not shared.
    Scalar* writableData() { return scalars_.empty() ? nullptr : scalars_.data(); }

private:
    explicit VrmlValueBlock(std::vector<Scalar>&& scalars) : scalars_(std::move(scalars)) {}
    ~VrmlValueBlock() = default;

    int32_t useCount_ = 1;
    std::vector<Scalar> scalars_;
};

}  // namespace orrery
