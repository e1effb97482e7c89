#include "writer/EdgeTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

uint64_t pairHash(int32_t a, int32_t b)
{
    const int32_t low = std::min(a, b);
    const int32_t high = std::max(a, b);
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(low)) << 32) | static_cast<uint32_t>(high);
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

// The hash mapped onto [0, capacity) without a division.
std::size_t homeSlot(uint64_t hash, std::size_t capacity)
{
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * capacity) >> 64);
}

constexpr uint64_t kIndexMask = 0xffffffffULL;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

EdgeTable::SlotMemory EdgeTable::allocateSlots(std::size_t count)
{
    // A small table gets plain zeroed memory: mapping and clearing a whole huge page for it
    // would cost far more than its few lookups gain, and a world may hold many thousands of
    // small face sets.
    if (count * sizeof(uint64_t) < kHugePage / 2) {
        void* memory = std::calloc(count, sizeof(uint64_t));
        if (memory == nullptr) throw std::bad_alloc();
        return SlotMemory(static_cast<uint64_t*>(memory));
    }
    const std::size_t bytes = (count * sizeof(uint64_t) + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, bytes);
    if (memory == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    std::memset(memory, 0, count * sizeof(uint64_t));
    return SlotMemory(static_cast<uint64_t*>(memory));
}

void EdgeTable::SlotMemoryDeleter::operator()(uint64_t* slots) const { std::free(slots); }

EdgeTable::EdgeTable(std::size_t maxEdges)
{
    // A closed mesh has about half as many edges as corners; start with room for that at most
    // two thirds full, and grow when an open mesh needs more.
    rebuild(std::max<std::size_t>(16, maxEdges - maxEdges / 5));
    edges_.reserve(maxEdges);
}

void EdgeTable::rebuild(std::size_t capacity)
{
    slots_ = allocateSlots(capacity);
    capacity_ = capacity;
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        const uint64_t hash = pairHash(edges_[i].first, edges_[i].second);
        std::size_t slot = homeSlot(hash, capacity);
        while (slots_[slot] != 0) slot = slot + 1 == capacity ? 0 : slot + 1;
        slots_[slot] = (hash & ~kIndexMask) | (i + 1);
    }
}

EdgeTable::Match EdgeTable::find(int32_t a, int32_t b) const
{
    const uint64_t hash = pairHash(a, b);
    const uint64_t tag = hash & ~kIndexMask;
    const std::size_t capacity = capacity_;
    std::size_t slot = homeSlot(hash, capacity);
    for (;;) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) return {-1, 0, slot};
        if ((entry & ~kIndexMask) == tag) {
            const std::size_t index = static_cast<std::size_t>(entry & kIndexMask) - 1;
            const Edge& edge = edges_[index];
            // The stored direction is tested first, so an edge from a vertex to itself reads as +1.
            if (edge.first == a && edge.second == b) return {static_cast<std::ptrdiff_t>(index), +1, slot};
            if (edge.first == b && edge.second == a) return {static_cast<std::ptrdiff_t>(index), -1, slot};
        }
        slot = slot + 1 == capacity ? 0 : slot + 1;
    }
}

void EdgeTable::prefetch(int32_t a, int32_t b) const
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(&slots_[homeSlot(pairHash(a, b), capacity_)]);
#else
    (void)a;
    (void)b;
#endif
}

std::size_t EdgeTable::add(int32_t a, int32_t b, int32_t startNormal, int32_t endNormal, const Match& notFound)
{
    const std::size_t index = edges_.size();
    edges_.push_back(Edge{a, b, startNormal, endNormal});
    hard_.push_back(false);
    if ((index + 1) * 3 > capacity_ * 2) {
        rebuild(capacity_ * 2);  // re-enters every edge, the new one included
    } else {
        slots_[notFound.slot] = (pairHash(a, b) & ~kIndexMask) | (index + 1);
    }
    return index;
}
