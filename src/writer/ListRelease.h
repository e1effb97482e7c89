// The value lists of a face set that nothing reads once its mesh is written, each with the
// way to give it back. The writer releases each one as soon as it is done with it, so that a
// large mesh never holds its value lists and its edge table at once. A list without a way
// is kept (the world may still be read after the run, or the list is shared).
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

#include "orrery/node/VrmlNode.h"

namespace vr2tarn {

// Whether one parent at most holds the node: a walk from the root then meets it once for
// each time it meets that parent. A DEF name holds a reference of its own.
inline bool heldOnce(const orrery::VrmlNode& node)
{
    return node.refCount() - (node.isEnteredInScope() ? 1 : 0) <= 1;
}

class ListRelease {
public:
    enum class List { Points, Normals, Colors, TexCoords };

    // `giveBack` empties the list in its node, which frees its `bytes`; it is called at most once.
    void allow(List list, std::size_t bytes, std::function<void()> giveBack)
    {
        ways_[slot(list)] = std::move(giveBack);
        bytes_[slot(list)] = bytes;
    }
    bool any() const
    {
        for (const auto& way : ways_)
            if (way) return true;
        return false;
    }
    // Gives the list back, if that is allowed and was not done yet. A large list's memory
    // goes back to the system at once, even from the middle of the heap.
    void release(List list);

private:
    static std::size_t slot(List list) { return static_cast<std::size_t>(list); }
    std::array<std::function<void()>, 4> ways_;
    std::array<std::size_t, 4> bytes_{};
};

}  // namespace vr2tarn
