#include "writer/NameRegistry.h"

#include "writer/ProcessSeed.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vr2tarn {

namespace {

// Nodes that the preamble creates or that every scene holds (named with a leading ':' there).
constexpr const char* kSceneNodes[] = {"lightLinker1",       "lambert1",           "initialShadingGroup",
                                       "initialParticleSE",  "defaultLightSet",    "defaultLightList1",
                                       "defaultShaderList1", "defaultTextureList1", "defaultRenderUtilityList1",
                                       "renderPartition",    "lightList1"};

}  // namespace

NameRegistry::NameRegistry()
{
    for (const char* name : kSceneNodes) claim(kNoParent, name, Kind::Unique);
}

std::uint64_t NameRegistry::parentKey(std::uint32_t index, int parent)
{
    return (std::uint64_t{index} << 32) | static_cast<std::uint32_t>(parent);
}

bool NameRegistry::hasChildUnder(std::uint32_t index, int parent) const
{
    const Entry& entry = entries_[index];
    if (!entry.inHierarchy) return false;
    if (entry.parent == parent) return true;
    return entry.severalParents && moreParents_.count(parentKey(index, parent)) > 0;
}

bool NameRegistry::isFree(std::uint32_t index, Kind kind, int parent) const
{
    // An entry exists only once a node has its name.
    if (kind != Kind::Child) return false;
    return !entries_[index].unique && !hasChildUnder(index, parent);
}

void NameRegistry::record(std::uint32_t index, Kind kind, int parent)
{
    Entry& entry = entries_[index];
    if (kind != Kind::Child) entry.unique = true;
    if (kind == Kind::Unique) return;
    if (!entry.inHierarchy) {
        entry.inHierarchy = true;
        entry.parent = parent;
    } else if (entry.parent != parent) {
        entry.severalParents = true;
        moreParents_.insert(parentKey(index, parent));
    }
}

// A slot holds the entry's number + 1 in its low half and the top half of the name's hash in
// its high half, so a probe passes other names without reading their entries.
namespace {
constexpr std::uint64_t slotFor(std::uint64_t hash, std::uint32_t index)
{
    return (hash & 0xffffffff00000000ULL) | (std::uint64_t{index} + 1);
}
}  // namespace

void NameRegistry::grow()
{
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = slotFor(entries_[i].hash, i);
    }
    slots_.swap(slots);
}

std::uint32_t NameRegistry::findOrAdd(std::string_view name, bool& added)
{
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = seededTextHash(name);
    const std::uint64_t tag = hash & 0xffffffff00000000ULL;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        if ((slots_[slot] & 0xffffffff00000000ULL) != tag) continue;
        const std::uint32_t index = static_cast<std::uint32_t>(slots_[slot]) - 1;
        if (textOf(entries_[index]) == name) {
            added = false;
            return index;
        }
    }
    if (text_.size() + name.size() > UINT32_MAX) throw std::length_error("names exceed 4 GiB");
    Entry entry;
    entry.hash = hash;
    entry.offset = static_cast<std::uint32_t>(text_.size());
    entry.length = static_cast<std::uint32_t>(name.size());
    text_.append(name);
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry);
    slots_[slot] = slotFor(hash, index);
    added = true;
    return index;
}

std::string NameRegistry::claim(int parent, std::string_view wanted, Kind kind)
{
    bool added = false;
    std::uint32_t index = findOrAdd(wanted, added);
    if (!added && !isFree(index, kind, parent)) {
        std::string hintKey = kind == Kind::Child ? std::to_string(parent) : std::string("*");
        hintKey += '|';
        hintKey += wanted;
        int& k = nextSuffix_[hintKey];
        std::string candidate(wanted);
        candidate += '_';
        const std::size_t stem = candidate.size();
        for (k = std::max(k, 1);; ++k) {
            candidate.resize(stem);
            candidate += std::to_string(k);
            index = findOrAdd(candidate, added);
            if (added || isFree(index, kind, parent)) break;
        }
    }
    record(index, kind, parent);
    return std::string(textOf(entries_[index]));
}

int NameRegistry::addFixed(int parent, std::string_view name)
{
    claim(parent, name, Kind::Child);
    return nextId_++;
}

std::string NameRegistry::claimChild(int parent, std::string_view wanted, int& id)
{
    std::string name = claim(parent, wanted, Kind::Child);
    id = nextId_++;
    return name;
}

std::string NameRegistry::claimUnique(std::string_view wanted) { return claim(kNoParent, wanted, Kind::Unique); }

std::string NameRegistry::claimUniqueChild(int parent, std::string_view wanted, int& id)
{
    std::string name = claim(parent, wanted, Kind::UniqueChild);
    id = nextId_++;
    return name;
}

bool NameRegistry::addInstance(int parent, std::string_view name)
{
    bool added = false;
    const std::uint32_t index = findOrAdd(name, added);
    if (!added && hasChildUnder(index, parent)) return false;
    // The node keeps its name and its uniqueness; only the new parent is recorded.
    record(index, Kind::Child, parent);
    return true;
}

}  // namespace vr2tarn
