// Finds, among the materials written so far, those that may equal a new one, without comparing
// the new one with every one of them: a world of tens of thousands of distinct materials, or
// of as many textures on one material, would otherwise take quadratic time (80,000 materials
// took 7 s, 40,000 textured boxes 13 s).
//
// A material can only equal an earlier one whose values all lie within a small tolerance of
// its own and which shares one of two texts with it (the shader name asked for, or the
// texture node's name), so entries are filed under their values' cell and each of their two
// texts. The values are cut into cells of 1/1024 whose borders lie halfway between multiples
// of 1/1024, so that 0, 1 and other round values sit in the middle of a cell. Two sets of
// values within the tolerance share a cell unless a value lies near a border; for such a value
// the neighbouring cell is searched as well. The answer is the one a search through all
// entries in the order they were added would give.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vr2tarn {

// Two material values this close are taken as equal (the difference formed in single precision).
constexpr double kMaterialValueTolerance = 1e-7;

class MaterialValueIndex {
public:
    // Diffuse, emissive and specular colours, shininess and transparency.
    static constexpr std::size_t kValues = 11;
    using Values = std::array<float, kValues>;

    // `tolerance`: the largest difference between two values that still counts as equal.
    explicit MaterialValueIndex(double tolerance);

    // Adds the entry numbered `index` (numbers increase with each call), filed under its
    // values and under each of its two texts.
    void add(const Values& values, std::string_view firstText, std::string_view secondText, std::uint32_t index);

    // The smallest entry number filed under values that may lie within the tolerance of
    // `values` and under `firstText` or `secondText` in the same place, for which
    // `matches(index)` (the full comparison) is true; none when no entry matches.
    template <typename Matches>
    std::optional<std::uint32_t> firstMatch(const Values& values, std::string_view firstText,
                                            std::string_view secondText, Matches&& matches) const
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
        const std::uint64_t tags[2] = {tagOf(0, firstText), tagOf(1, secondText)};
        for (std::uint32_t choice = 0; choice < (1u << probe.borderValues); ++choice) {
            for (std::uint64_t tag : tags) {
                const auto found = entries_.find(Key{probe.cellFor(choice), tag});
                if (found == entries_.end()) continue;
                for (std::uint32_t index : found->second) {
                    if (best && index >= *best) break;
                    if (matches(index)) {
                        best = index;
                        break;
                    }
                }
            }
        }
        return best;
    }

private:
    using Cell = std::array<std::int32_t, kValues>;
    struct Key {
        Cell cell;
        std::uint64_t tag;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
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
    // Which of the two texts, and the text's seeded hash. Texts whose hashes agree only add
    // candidates: the full comparison tells them apart.
    static std::uint64_t tagOf(unsigned which, std::string_view text);

    double borderMargin_;
    std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> entries_;
    std::uint32_t count_ = 0;
};

}  // namespace vr2tarn
