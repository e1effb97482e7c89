#include "writer/EdgeTable.h"

#include "writer/ProcessSeed.h"

#include <algorithm>
#include <bit>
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

EdgeTable::EdgeTable(std::span<const int32_t> index) : EdgeTable(index, summarize(index)) {}

EdgeTable::ListSummary EdgeTable::summarize(std::span<const int32_t> index)
{
    ListSummary summary;
    for (int32_t v : index) summary.add(v);
    return summary;
}

EdgeTable::EdgeTable(std::span<const int32_t> index, const ListSummary& summary) : index_(index)
{
    checkLength(index);
    cornerCount_ = summary.corners;
    const std::size_t words = index.size() / 64 + 1;
    created_.assign(words, 0);
    createdBeforeWord_.assign(words, 0);
    hard_.reserve(cornerCount_);
    if (layOutVertexChains(summary)) return;
    rebuild(std::max<std::size_t>(16, cornerCount_ - cornerCount_ / 5));
}

void EdgeTable::checkLength(std::span<const int32_t> index)
{
    // Corners are kept in 32 bits (the slot's low half holds corner + 1).
    if (index.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("index list too long for the edge table");
}

bool EdgeTable::layOutVertexChains(const ListSummary& summary)
{
    // Dense means: no negative number but the -1 separators, and the largest number not far
    // beyond the count of corners, so that the chain heads stay few.
    const std::size_t corners = summary.corners;
    const int32_t largest = summary.largest;
    if (summary.belowMinusOne || largest < 0) return false;
    const std::size_t vertices = static_cast<std::size_t>(largest) + 1;
    if (vertices > 4 * corners + 1024) return false;
    chainHead_.assign(vertices, 0);
    chainNext_.reserve(corners);
    byVertex_ = true;
    return true;
}

std::size_t EdgeTable::nextCornerOf(std::size_t corner) const
{
    if (corner + 1 < index_.size() && index_[corner + 1] != -1) return corner + 1;
    std::size_t first = corner;
    for (std::size_t steps = 0; first > 0 && index_[first - 1] != -1; --first)
        if (++steps > kShortFace) return longClosings_.at(static_cast<uint32_t>(corner));
    return first;
}

std::size_t EdgeTable::cornerOf(std::size_t i) const
{
    const auto counted = createdBeforeWord_.begin() + static_cast<std::ptrdiff_t>(wordsCounted_);
    const auto after = std::upper_bound(createdBeforeWord_.begin(), counted, static_cast<uint32_t>(i));
    const std::size_t word = static_cast<std::size_t>(after - createdBeforeWord_.begin()) - 1;
    uint64_t bits = created_[word];
    for (std::size_t skip = i - createdBeforeWord_[word]; skip > 0; --skip) bits &= bits - 1;
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

std::size_t EdgeTable::createdAfter(std::size_t corner) const
{
    std::size_t word = corner >> 6;
    uint64_t bits = created_[word] & ~((uint64_t{2} << (corner & 63)) - 1);
    while (bits == 0) bits = created_[++word];
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

EdgeTable::Match EdgeTable::findInChain(int32_t a, int32_t b) const
{
    const int32_t low = std::min(a, b);
    const int32_t high = std::max(a, b);
    if (low < 0 || static_cast<std::size_t>(low) >= chainHead_.size()) return {-1, 0, 0, 0};
    std::size_t walked = 0;
    for (uint32_t entry = chainHead_[static_cast<std::size_t>(low)]; entry != 0;) {
        const std::size_t corner = entry - 1;
        const std::size_t i = edgeAt(corner);
        // Every edge of this chain has `low` at one end: an edge that starts at its other end
        // ends at `low`, so only an edge that starts at `low` needs its next corner looked up.
        const int32_t from = index_[corner];
        int direction = 0;
        if (from != low) {
            if (from == high) direction = from == a ? +1 : -1;
        } else if (index_[nextCornerOf(corner)] == high) {
            direction = from == a ? +1 : -1;
        }
        if (direction != 0) return {static_cast<std::ptrdiff_t>(i), direction, 0, corner};
        entry = chainNext_[i];
        ++walked;
    }
    return {-1, 0, walked, 0};  // a miss walked the whole chain: its length goes to add
}

void EdgeTable::rebuild(std::size_t capacity)
{
    slots_ = allocateSlots(capacity);
    capacity_ = capacity;
    for (std::size_t word = 0; word < wordsCounted_; ++word) {
        for (uint64_t bits = created_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t corner = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const uint64_t hash = pairHash(index_[corner], index_[nextCornerOf(corner)]);
            std::size_t slot = homeSlot(hash, capacity);
            while (slots_[slot] != 0) slot = slot + 1 == capacity ? 0 : slot + 1;
            slots_[slot] = (hash & ~kIndexMask) | (corner + 1);
        }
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
        if (entry == 0) return {-1, 0, slot, 0};
        if ((entry & ~kIndexMask) == tag) {
            const std::size_t corner = static_cast<std::size_t>(entry & kIndexMask) - 1;
            if (const int direction = directionOf(corner, a, b))
                return {static_cast<std::ptrdiff_t>(edgeAt(corner)), direction, slot, corner};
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
    if (corner < cornersPassed_ || corner >= index_.size() || nextCorner >= index_.size())
        throw std::logic_error("edges must be added in corner order");
    // The next corner is not stored but follows from the list: check that it does, and keep
    // the one of a long face's closing edge, which the list gives only by a long search.
    if (nextCorner != corner + 1 || index_[nextCorner] == -1) {
        std::size_t first = corner;
        std::size_t steps = 0;
        for (; first > 0 && index_[first - 1] != -1 && steps <= kShortFace; --first) ++steps;
        if (steps > kShortFace) {
            longClosings_.emplace(static_cast<uint32_t>(corner), static_cast<uint32_t>(nextCorner));
        } else if (first != nextCorner || (corner + 1 < index_.size() && index_[corner + 1] != -1)) {
            throw std::logic_error("an edge's next corner must be the corner after it in its face");
        }
    }
    const std::size_t i = count_;
    const std::size_t word = corner >> 6;
    while (wordsCounted_ <= word) createdBeforeWord_[wordsCounted_++] = static_cast<uint32_t>(count_);
    created_[word] |= uint64_t{1} << (corner & 63);
    ++count_;
    cornersPassed_ = corner + 1;
    hard_.push_back(false);
    const int32_t a = index_[corner];
    const int32_t b = index_[nextCorner];
    if (byVertex_ && notFound.slot >= kLongestChain) {
        // A vertex shared by very many edges (a fan around one centre, or a crafted list)
        // would make every lookup at it walk them all; the hash table keeps lookups short.
        byVertex_ = false;
        chainHead_ = std::vector<uint32_t>();
        chainNext_ = std::vector<uint32_t>();
        rebuild(std::max<std::size_t>({16, cornerCount_ - cornerCount_ / 5, (i + 1) * 2}));
        return i;
    }
    if (byVertex_) {
        uint32_t& head = chainHead_[static_cast<std::size_t>(std::min(a, b))];
        chainNext_.push_back(head);
        head = static_cast<uint32_t>(corner + 1);
        return i;
    }
    if ((i + 1) * 3 > capacity_ * 2) {
        rebuild(capacity_ * 2);  // re-enters every edge, the new one included
    } else {
        slots_[notFound.slot] = (pairHash(a, b) & ~kIndexMask) | (corner + 1);
    }
    return i;
}

std::size_t EdgeTable::createdBefore(std::size_t corner) const
{
    if (corner >= index_.size() || (corner >> 6) >= wordsCounted_) return count_;
    return edgeAt(corner);
}

std::vector<EdgeTable::Storage> EdgeTable::expectedStorage()
{
    std::vector<Storage> storage;
    if (byVertex_) storage.push_back({chainNext_.data(), std::min(chainNext_.capacity(), cornerCount_ / 2) * sizeof(uint32_t)});
    return storage;
}

}  // namespace vr2tarn
