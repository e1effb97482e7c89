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
    const Entry& named = entry(index);
    if (!named.has(Entry::kInHierarchy)) return false;
    if (named.parent == parent) return true;
    return named.has(Entry::kSeveralParents) && moreParents_.count(parentKey(index, parent)) > 0;
}

bool NameRegistry::isFree(std::uint32_t index, Kind kind, int parent) const
{
    // An entry exists only once a node has its name.
    if (kind != Kind::Child) return false;
    return !entry(index).has(Entry::kUnique) && !hasChildUnder(index, parent);
}

void NameRegistry::record(std::uint32_t index, Kind kind, int parent)
{
    Entry& named = entry(index);
    if (kind != Kind::Child) named.set(Entry::kUnique);
    if (kind == Kind::Unique) return;
    if (!named.has(Entry::kInHierarchy)) {
        named.set(Entry::kInHierarchy);
        named.parent = parent;
    } else if (named.parent != parent) {
        named.set(Entry::kSeveralParents);
        moreParents_.insert(parentKey(index, parent));
    }
}

namespace {

constexpr std::uint64_t kTagMask = 0xffffffff00000000ULL;

// A slot holds the entry's number + 1 in its low half and the top half of the name's hash in
// its high half, so a probe passes other names without reading their entries.
constexpr std::uint64_t slotFor(std::uint64_t hash, std::uint32_t index)
{
    return (hash & kTagMask) | (std::uint64_t{index} + 1);
}

// The home slot of a tag in a table of `capacity` slots: the tag's bits mixed (multiplying by
// an odd number is one-to-one) and scaled onto the table, so that growing the table needs
// only the slots, and names that share a home still differ in most of their tag.
std::size_t homeSlot(std::uint64_t slot, std::size_t capacity)
{
    const std::uint32_t mixed = static_cast<std::uint32_t>(slot >> 32) * 0x9e3779b1u;
    return static_cast<std::size_t>((std::uint64_t{mixed} * capacity) >> 32);
}

}  // namespace

void NameRegistry::grow()
{
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() / 2 * 3, 0);
    const std::size_t capacity = slots.size();
    for (const std::uint64_t filled : slots_) {
        if (filled == 0) continue;
        std::size_t slot = homeSlot(filled, capacity);
        while (slots[slot] != 0) slot = slot + 1 == capacity ? 0 : slot + 1;
        slots[slot] = filled;
    }
    slots_.swap(slots);
}

const char* NameRegistry::storeText(std::string_view name)
{
    if (name.size() > textRoom_) {
        // A long name gets a block of its own; the newest block's room stays for the next ones.
        if (name.size() > kTextBlock / 4) {
            textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(name.size()));
            char* text = textBlocks_.back().get();
            std::copy(name.begin(), name.end(), text);
            return text;
        }
        textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(kTextBlock));
        textFree_ = textBlocks_.back().get();
        textRoom_ = kTextBlock;
    }
    char* text = textFree_;
    std::copy(name.begin(), name.end(), text);
    textFree_ += name.size();
    textRoom_ -= name.size();
    return text;
}

std::uint32_t NameRegistry::findOrAdd(std::string_view name, bool& added)
{
    if ((std::size_t{entryCount_} + 1) * 4 > slots_.size() * 3) grow();
    const std::uint64_t hash = seededTextHash(name);
    const std::uint64_t tag = hash & kTagMask;
    const std::size_t capacity = slots_.size();
    std::size_t slot = homeSlot(hash, capacity);
    for (; slots_[slot] != 0; slot = slot + 1 == capacity ? 0 : slot + 1) {
        if ((slots_[slot] & kTagMask) != tag) continue;
        const std::uint32_t index = static_cast<std::uint32_t>(slots_[slot]) - 1;
        if (textOf(entry(index)) == name) {
            added = false;
            return index;
        }
    }
    if (name.size() > Entry::kLengthMask) throw std::length_error("name longer than 512 MiB");
    if (entryCount_ == UINT32_MAX - 1) throw std::length_error("too many names");
    const std::uint32_t index = entryCount_;
    if ((index & (kEntryBlock - 1)) == 0) entryBlocks_.push_back(std::make_unique<Entry[]>(kEntryBlock));
    Entry& made = entry(index);
    made.text = storeText(name);
    made.lengthAndFlags = static_cast<std::uint32_t>(name.size());
    ++entryCount_;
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
    return std::string(textOf(entry(index)));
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
