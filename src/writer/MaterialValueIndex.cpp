#include "writer/MaterialValueIndex.h"

#include <cmath>

#include "writer/ProcessSeed.h"

namespace vr2tarn {

namespace {

constexpr double kCellsPerUnit = 1024.0;
// Values beyond this many cells from 0 share the last cell: they are so large that only
// equal values are within any small tolerance of each other, and equal values share a cell.
constexpr double kLastCell = 1 << 30;

}  // namespace

MaterialValueIndex::MaterialValueIndex(double tolerance)
    // Ten times the tolerance: the difference compared is formed in single precision.
    : borderMargin_(10.0 * tolerance * kCellsPerUnit)
{
}

void MaterialValueIndex::add(const Values& values, std::string_view firstText, std::string_view secondText,
                             std::uint32_t index)
{
    const Cell cell = probeFor(values).home;
    entries_[Key{cell, tagOf(0, firstText)}].push_back(index);
    entries_[Key{cell, tagOf(1, secondText)}].push_back(index);
    count_ = index + 1;
}

std::uint64_t MaterialValueIndex::tagOf(unsigned which, std::string_view text)
{
    return seededTextHash(text) ^ (which == 0 ? 0 : 0x5bd1e9955bd1e995ULL);
}

std::size_t MaterialValueIndex::KeyHash::operator()(const Key& key) const
{
    // A world chooses the values and texts: the per-process seed keeps it from choosing the
    // slots.
    static const std::uint64_t seed = processSeed();
    std::uint64_t hash = seed ^ key.tag;
    for (std::int32_t part : key.cell) {
        hash ^= static_cast<std::uint32_t>(part);
        hash *= 0x9e3779b97f4a7c15ULL;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

MaterialValueIndex::Cell MaterialValueIndex::Probe::cellFor(std::uint32_t choice) const
{
    Cell cell = home;
    for (std::size_t i = 0; i < borderValues; ++i)
        if ((choice >> i) & 1u) cell[borderPosition[i]] = otherCell[i];
    return cell;
}

MaterialValueIndex::Probe MaterialValueIndex::probeFor(const Values& values) const
{
    Probe probe;
    for (std::size_t i = 0; i < kValues; ++i) {
        double position = static_cast<double>(values[i]) * kCellsPerUnit + 0.5;
        // NaN equals nothing, so any cell will do for it.
        if (!(position == position)) position = 0.0;
        if (position > kLastCell) position = kLastCell;
        if (position < -kLastCell) position = -kLastCell;
        const double cell = std::floor(position);
        const double intoCell = position - cell;
        probe.home[i] = static_cast<std::int32_t>(cell);
        if (intoCell < borderMargin_ || 1.0 - intoCell < borderMargin_) {
            probe.borderPosition[probe.borderValues] = i;
            probe.otherCell[probe.borderValues] = probe.home[i] + (intoCell < borderMargin_ ? -1 : 1);
            ++probe.borderValues;
        }
    }
    return probe;
}

}  // namespace vr2tarn
