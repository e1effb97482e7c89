#include "writer/EdgeTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// A secret of this process mixed into every key: without it the mixing below could be
// run backwards, and a face set could name exactly the vertex pairs that share one slot.
uint64_t processSeed()
{
    static const uint64_t seed = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

uint64_t pairHash(int32_t a, int32_t b)
{
    const int32_t low = std::min(a, b);
    const int32_t high = std::max(a, b);
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(low)) << 32) | static_cast<uint32_t>(high);
    key ^= processSeed();
    key *= 0x9e3779b97f4a7c15ULL;
    key ^= processSeed() >> 7;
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

EdgeTable::EdgeTable(const int32_t* index, std::size_t size)
{
    if (layOutVertexBuckets(index, size)) return;
    std::size_t corners = 0;
    for (std::size_t i = 0; i < size; ++i) corners += index[i] != -1 ? 1 : 0;
    rebuild(std::max<std::size_t>(16, corners - corners / 5));
    edges_.reserve(corners);
}

bool EdgeTable::layOutVertexBuckets(const int32_t* index, std::size_t size)
{
    // Dense means: no negative number but the -1 separators, and the largest number not far
    // beyond the count of corners, so that the per-vertex starts stay small.
    constexpr std::size_t kMaxSlots = std::numeric_limits<uint32_t>::max() - 1;
    int32_t largest = -1;
    std::size_t corners = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int32_t v = index[i];
        if (v < -1) return false;
        if (v == -1) continue;
        ++corners;
        largest = std::max(largest, v);
    }
    if (corners == 0 || corners > kMaxSlots) return false;
    const std::size_t vertices = static_cast<std::size_t>(largest) + 1;
    if (vertices > 4 * corners + 1024) return false;

    // Count the corners each bucket may receive, then turn the counts into starts.
    bucketStart_.assign(vertices + 1, 0);
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && index[end] != -1) ++end;
        for (std::size_t j = start; j < end; ++j) {
            const int32_t a = index[j];
            const int32_t b = index[j + 1 < end ? j + 1 : start];
            ++bucketStart_[static_cast<std::size_t>(std::min(a, b)) + 1];
        }
        start = end + 1;
    }
    for (std::size_t v = 1; v <= vertices; ++v) bucketStart_[v] += bucketStart_[v - 1];
    bucketSlots_.assign(corners, 0);
    edges_.reserve(corners);
    byVertex_ = true;
    return true;
}

EdgeTable::Match EdgeTable::findInBucket(int32_t a, int32_t b) const
{
    constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
    const int32_t low = std::min(a, b);
    if (low < 0 || static_cast<std::size_t>(low) + 1 >= bucketStart_.size()) return {-1, 0, kNoSlot};
    const std::size_t end = bucketStart_[static_cast<std::size_t>(low) + 1];
    for (std::size_t slot = bucketStart_[static_cast<std::size_t>(low)]; slot < end; ++slot) {
        const uint32_t entry = bucketSlots_[slot];
        if (entry == 0) return {-1, 0, slot};
        const std::size_t index = entry - 1;
        const Edge& edge = edges_[index];
        // The stored direction is tested first, so an edge from a vertex to itself reads as +1.
        if (edge.first == a && edge.second == b) return {static_cast<std::ptrdiff_t>(index), +1, slot};
        if (edge.first == b && edge.second == a) return {static_cast<std::ptrdiff_t>(index), -1, slot};
    }
    return {-1, 0, kNoSlot};
}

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
    if (byVertex_) return findInBucket(a, b);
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
    if (byVertex_) return;  // bucket lookups follow the vertex order and need no help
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
    if (byVertex_) {
        // Every edge of the counted faces has room in its bucket; an edge of other faces
        // (not something the face-set writer adds) is kept but cannot be found again.
        if (notFound.slot < bucketSlots_.size()) bucketSlots_[notFound.slot] = static_cast<uint32_t>(index + 1);
        return index;
    }
    if ((index + 1) * 3 > capacity_ * 2) {
        rebuild(capacity_ * 2);  // re-enters every edge, the new one included
    } else {
        slots_[notFound.slot] = (pairHash(a, b) & ~kIndexMask) | (index + 1);
    }
    return index;
}
