// The numbers of a stretch of a large list, read ahead of the scanner on a second core: each
// number as the list grammar reads it, where it starts, and whether it follows the number
// before it without a separator (which is allowed between two elements of a list but not
// inside one). The scanner takes the whole elements it can from here when it arrives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrery {

template <typename Number>
struct NumberRun {
    // A start: offset from the stretch's first byte; the top bit set when the number is glued
    // to the one before it.
    static constexpr std::uint32_t kGlued = std::uint32_t{1} << 31;

    // A number beyond its type's range, read as the largest finite value: its place in the
    // run and the line feeds between the stretch's start and it, for the warning.
    struct Clamped {
        std::size_t index;
        std::uint32_t lines;
    };

    std::vector<Number> values;
    std::vector<std::uint32_t> starts;
    std::vector<Clamped> clamped;
    std::uint32_t end = 0;       // offset just past the last number
    std::uint32_t endLines = 0;  // line feeds before `end`
    bool failed = false;    // the reading stopped on an exception: nothing here may be used

    std::uint32_t start(std::size_t i) const { return starts[i] & ~kGlued; }
    bool glued(std::size_t i) const { return (starts[i] & kGlued) != 0; }

    void clear()
    {
        values.clear();
        starts.clear();
        clamped.clear();
        end = 0;
        endLines = 0;
        failed = false;
    }
};

}  // namespace orrery
