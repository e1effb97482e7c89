// Finds, among the materials written so far, those whose values all lie within a small
// tolerance of a new material's, without comparing the new one with every one of them: a
// world of tens of thousands of distinct materials would otherwise take quadratic time
// (80,000 took 7 s).
//
// The values are cut into cells of 1/1024 whose borders lie halfway between multiples of
// 1/1024, so that 0, 1 and other round values sit in the middle of a cell. Two sets of values
// within the tolerance of each other share a cell unless a value lies near a border; for such
// a value the neighbouring cell is searched as well. The answer is the one a search through
// all entries in the order they were added would give.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// Two material values this close are taken as equal (the difference formed in single precision).
constexpr double kMaterialValueTolerance = 1e-7;

class MaterialValueIndex {
public:
    // Diffuse, emissive and specular colours, shininess and transparency.
    static constexpr std::size_t kValues = 11;
    using Values = std::array<float, kValues>;

    // `tolerance`: the largest difference between two values that still counts as equal.
    explicit MaterialValueIndex(double tolerance);

    // Adds the entry numbered `index`; numbers increase with each call.
    void add(const Values& values, std::uint32_t index);

    // The smallest entry number whose values may lie within the tolerance of `values` and for
    // which `matches(index)` (the full comparison) is true; none when no entry matches.
    template <typename Matches>
    std::optional<std::uint32_t> firstMatch(const Values& values, Matches&& matches) const
    {
        const Probe probe = probeFor(values);
        std::optional<std::uint32_t> best;
        if (probe.borderValues > kMaxBorderValues) {
            // Many values on cell borders: one pass over all entries costs less than the
            // cells to visit.
            for (std::uint32_t index = 0; index < count_; ++index)
                if (matches(index)) return index;
            return best;
        }
        for (std::uint32_t choice = 0; choice < (1u << probe.borderValues); ++choice) {
            const auto found = cells_.find(probe.cellFor(choice));
            if (found == cells_.end()) continue;
            for (std::uint32_t index : found->second) {
                if (best && index >= *best) break;
                if (matches(index)) {
                    best = index;
                    break;
                }
            }
        }
        return best;
    }

private:
    using Cell = std::array<std::int32_t, kValues>;
    struct CellHash {
        std::size_t operator()(const Cell& cell) const;
    };
    // A value's cell and, for a value near a border, the cell on the other side of it.
    struct Probe {
        Cell home{};
        std::array<std::size_t, kValues> borderPosition{};  // which values lie near a border
        std::array<std::int32_t, kValues> otherCell{};      // ... and the cell beyond it
        std::size_t borderValues = 0;
        // The cell taking, for each border value whose bit is set in `choice`, the other side.
        Cell cellFor(std::uint32_t choice) const;
    };
    // Above this many border values (2^4 cells), the search goes through all entries.
    static constexpr std::size_t kMaxBorderValues = 4;

    Probe probeFor(const Values& values) const;

    double borderMargin_;
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells_;
    std::uint32_t count_ = 0;
};
