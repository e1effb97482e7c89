#include "writer/EdgeTable.h"

#include "writer/ProcessSeed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vr2tarn {

namespace {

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

EdgeTable::EdgeTable(std::span<const int32_t> index) : index_(index)
{
    // Corners and edge positions are kept in 32 bits (the slot's low half holds position + 1).
    if (index.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("index list too long for the edge table");
    std::size_t corners = 0;
    for (int32_t v : index) corners += v != -1 ? 1 : 0;
    corners_.reserve(corners);
    closing_.reserve(corners);
    hard_.reserve(corners);
    if (layOutVertexChains(corners)) return;
    rebuild(std::max<std::size_t>(16, corners - corners / 5));
}

bool EdgeTable::layOutVertexChains(std::size_t corners)
{
    // Dense means: no negative number but the -1 separators, and the largest number not far
    // beyond the count of corners, so that the chain heads stay few.
    int32_t largest = -1;
    for (int32_t v : index_) {
        if (v < -1) return false;
        largest = std::max(largest, v);
    }
    if (largest < 0) return false;
    const std::size_t vertices = static_cast<std::size_t>(largest) + 1;
    if (vertices > 4 * corners + 1024) return false;
    chainHead_.assign(vertices, 0);
    chainNext_.reserve(corners);
    byVertex_ = true;
    return true;
}

EdgeTable::Match EdgeTable::findInChain(int32_t a, int32_t b) const
{
    const int32_t low = std::min(a, b);
    if (low < 0 || static_cast<std::size_t>(low) >= chainHead_.size()) return {-1, 0, 0};
    std::size_t walked = 0;
    for (uint32_t entry = chainHead_[static_cast<std::size_t>(low)]; entry != 0; entry = chainNext_[entry - 1]) {
        const std::size_t i = entry - 1;
        if (const int direction = directionOf(i, a, b)) return {static_cast<std::ptrdiff_t>(i), direction, 0};
        ++walked;
    }
    return {-1, 0, walked};  // a miss walked the whole chain: its length goes to add
}

void EdgeTable::rebuild(std::size_t capacity)
{
    slots_ = allocateSlots(capacity);
    capacity_ = capacity;
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const uint64_t hash = pairHash(first(i), second(i));
        std::size_t slot = homeSlot(hash, capacity);
        while (slots_[slot] != 0) slot = slot + 1 == capacity ? 0 : slot + 1;
        slots_[slot] = (hash & ~kIndexMask) | (i + 1);
    }
}

EdgeTable::Match EdgeTable::find(int32_t a, int32_t b) const
{
    if (byVertex_) return findInChain(a, b);
    const uint64_t hash = pairHash(a, b);
    const uint64_t tag = hash & ~kIndexMask;
    const std::size_t capacity = capacity_;
    std::size_t slot = homeSlot(hash, capacity);
    for (;;) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) return {-1, 0, slot};
        if ((entry & ~kIndexMask) == tag) {
            const std::size_t i = static_cast<std::size_t>(entry & kIndexMask) - 1;
            if (const int direction = directionOf(i, a, b)) return {static_cast<std::ptrdiff_t>(i), direction, slot};
        }
        slot = slot + 1 == capacity ? 0 : slot + 1;
    }
}

void EdgeTable::prefetchSlot(int32_t a, int32_t b) const
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(&slots_[homeSlot(pairHash(a, b), capacity_)]);
#else
    (void)a;
    (void)b;
#endif
}

std::size_t EdgeTable::add(std::size_t corner, std::size_t nextCorner, const Match& notFound)
{
    const std::size_t i = corners_.size();
    corners_.push_back(static_cast<uint32_t>(corner));
    if (nextCorner == corner + 1) {
        closing_.push_back(0);
    } else if (nextCorner <= corner && corner - nextCorner < kLongClosing - 1) {
        closing_.push_back(static_cast<uint8_t>(corner - nextCorner + 1));
    } else {
        closing_.push_back(kLongClosing);
        longClosings_.emplace(static_cast<uint32_t>(i), static_cast<uint32_t>(nextCorner));
    }
    hard_.push_back(false);
    const int32_t a = index_[corner];
    const int32_t b = index_[nextCorner];
    if (byVertex_ && notFound.slot >= kLongestChain) {
        // A vertex shared by very many edges (a fan around one centre, or a crafted list)
        // would make every lookup at it walk them all; the hash table keeps lookups short.
        byVertex_ = false;
        chainHead_ = std::vector<uint32_t>();
        chainNext_ = std::vector<uint32_t>();
        const std::size_t corners = corners_.capacity();
        rebuild(std::max<std::size_t>({16, corners - corners / 5, (i + 1) * 2}));
        return i;
    }
    if (byVertex_) {
        uint32_t& head = chainHead_[static_cast<std::size_t>(std::min(a, b))];
        chainNext_.push_back(head);
        head = static_cast<uint32_t>(i + 1);
        return i;
    }
    if ((i + 1) * 3 > capacity_ * 2) {
        rebuild(capacity_ * 2);  // re-enters every edge, the new one included
    } else {
        slots_[notFound.slot] = (pairHash(a, b) & ~kIndexMask) | (i + 1);
    }
    return i;
}

std::size_t EdgeTable::createdBefore(std::size_t corner) const
{
    return static_cast<std::size_t>(std::lower_bound(corners_.begin(), corners_.end(), corner,
                                                     [](uint32_t created, std::size_t wanted) { return created < wanted; }) -
                                    corners_.begin());
}

std::vector<EdgeTable::Storage> EdgeTable::expectedStorage()
{
    const std::size_t expected = corners_.capacity() / 2;
    std::vector<Storage> storage{{corners_.data(), expected * sizeof(uint32_t)}, {closing_.data(), expected}};
    if (byVertex_) storage.push_back({chainNext_.data(), std::min(chainNext_.capacity(), expected) * sizeof(uint32_t)});
    return storage;
}

}  // namespace vr2tarn
