// The edges of one indexed face set, in order of creation, found again by their two vertex
// numbers in either direction. An edge is known by the corner (position in the index list) of
// the face that created it, so that its vertex numbers, and the normals its creating face
// sees, follow from the lists themselves and are not copied. Edges are created in corner
// order, so one bit per corner says which corners created one, and an edge's number is the
// count of such corners before its own (a count kept for every 64 corners makes that a
// lookup and a bit count): a large mesh's table holds no record of its edges beyond the links
// below and these bits. When the vertex numbers are
// dense (the usual mesh), each vertex heads a chain of the edges whose lower vertex it is:
// lookups then follow the mesh's own vertex order and walk only the few edges of one vertex.
// Otherwise, and from the moment one chain grows past kLongestChain edges, an open-addressing
// hash table keyed by the unordered vertex pair makes every lookup a short probe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "writer/BitCount.h"

namespace vr2tarn {

class EdgeTable {
public:
    // The edge runs from the vertex at `corner` to the vertex at `nextCorner`, both positions
    // in the index list, as the face that created it goes round.
    struct Edge {
        uint32_t corner;
        uint32_t nextCorner;
    };

    struct Match {
        std::ptrdiff_t index;  // position in the table, -1 when the edge is not in the table
        int direction;         // +1 when stored as first->second = a->b, -1 when stored b->a
        std::size_t slot;      // hash table: where the edge is, or where it would go (for add);
                               // vertex chains: on a miss, the length of the chain walked
        std::size_t corner;    // the creating corner of the edge found
    };

    // The longest vertex chain kept; a longer one moves the whole table to the hash table.
    static constexpr std::size_t kLongestChain = 32;

    // For the faces of an index list (faces end at -1), which the table keeps borrowing:
    // vertex chains when its numbers are dense and not negative, the hash table otherwise.
    // Lists of 2^32 entries or more are refused with std::length_error.
    explicit EdgeTable(std::span<const int32_t> index);
    // What the table needs to know of the whole list before its first edge: for a caller that
    // has gone over the list already and passes it to the second constructor.
    struct ListSummary {
        std::size_t corners = 0;      // entries other than -1
        int32_t largest = -1;         // the largest entry
        bool belowMinusOne = false;   // an entry below -1
        // Takes one entry of the list into account.
        void add(int32_t v)
        {
            corners += v != -1 ? 1 : 0;
            largest = v > largest ? v : largest;
            belowMinusOne = belowMinusOne || v < -1;
        }
    };
    static ListSummary summarize(std::span<const int32_t> index);
    EdgeTable(std::span<const int32_t> index, const ListSummary& summary);
    // Throws the std::length_error the constructor would throw for this list.
    static void checkLength(std::span<const int32_t> index);

    // The edge joining a and b, in either direction.
    Match find(int32_t a, int32_t b) const;
    // Starts loading the table memory that a later find(a, b) will read (a hint only: the
    // lookups of a face set jump all over a large hash table, and fetching ahead hides the wait).
    void prefetch(int32_t a, int32_t b) const
    {
        if (!byVertex_) prefetchSlot(a, b);  // chain lookups follow the vertex order and need no help
    }
    // Appends the edge from the vertex at `corner` to the vertex at `nextCorner`, which `find`
    // did not find (passing its answer), and returns its position. `nextCorner` is the corner
    // after `corner` in its face (the face's first for its last), and corners come in rising
    // order; std::logic_error otherwise.
    std::size_t add(std::size_t corner, std::size_t nextCorner, const Match& notFound);

    // A stretch of the table's reserved memory.
    struct Storage {
        void* data;
        std::size_t bytes;
    };
    // The reserved memory that the edges of a usual mesh fill (about one edge for every two
    // corners; a mesh with more fills the rest itself): for a caller that maps it ahead while
    // the edge pass runs on another thread. Taken before that pass starts.
    std::vector<Storage> expectedStorage();

    std::size_t size() const { return count_; }
    // The creating corner of edge i (a search: for tests and single lookups).
    uint32_t corner(std::size_t i) const { return static_cast<uint32_t>(cornerOf(i)); }
    // Whether the corner at index position `corner` created an edge.
    bool createdAt(std::size_t corner) const { return (created_[corner >> 6] >> (corner & 63)) & 1u; }
    // How many edges were created by corners before index position `corner` (edges are made
    // in corner order, so this is also the first edge a corner from there on may create).
    std::size_t createdBefore(std::size_t corner) const;
    Edge edge(std::size_t i) const
    {
        const std::size_t c = cornerOf(i);
        return Edge{static_cast<uint32_t>(c), static_cast<uint32_t>(nextCornerOf(c))};
    }
    int32_t first(std::size_t i) const { return index_[cornerOf(i)]; }
    int32_t second(std::size_t i) const { return index_[nextCornerOf(cornerOf(i))]; }
    // The corner after `corner` in its face: the next position, or the face's first corner
    // for its last.
    std::size_t nextCornerOf(std::size_t corner) const;
    // Calls visit(edge number, first vertex, second vertex) for the edges [from, to) in order.
    template <typename Visit>
    void forEachEdge(std::size_t from, std::size_t to, Visit&& visit) const
    {
        if (from >= to) return;
        std::size_t corner = cornerOf(from);
        for (std::size_t i = from;; ++i) {
            visit(i, index_[corner], index_[nextCornerOf(corner)]);
            if (i + 1 == to) return;
            corner = createdAfter(corner);
        }
    }
    bool isHard(std::size_t i) const { return hard_[i]; }
    void markHard(std::size_t i) { hard_[i] = true; }
    void markSmooth(std::size_t i) { hard_[i] = false; }

private:
    // Zeroed memory for the slots of a large table: aligned to and advised for huge pages
    // where the system offers them, because lookups touch the table at random and with small
    // pages almost every lookup would be a page-table walk as well as a cache miss.
    struct SlotMemoryDeleter {
        void operator()(uint64_t* slots) const;
    };
    using SlotMemory = std::unique_ptr<uint64_t[], SlotMemoryDeleter>;
    static SlotMemory allocateSlots(std::size_t count);

    void prefetchSlot(int32_t a, int32_t b) const;
    void rebuild(std::size_t capacity);
    bool layOutVertexChains(const ListSummary& summary);
    Match findInChain(int32_t a, int32_t b) const;
    // Where the edge created at `corner` matches a->b: +1, b->a: -1 (tested in that order, so
    // an edge from a vertex to itself reads as +1), neither: 0.
    int directionOf(std::size_t corner, int32_t a, int32_t b) const
    {
        const int32_t from = index_[corner];
        const int32_t to = index_[nextCornerOf(corner)];
        if (from == a && to == b) return +1;
        if (from == b && to == a) return -1;
        return 0;
    }
    // The number of the edge created at `corner`, and the creating corner of edge i.
    std::size_t edgeAt(std::size_t corner) const
    {
        const std::size_t word = corner >> 6;
        const uint64_t below = created_[word] & ((uint64_t{1} << (corner & 63)) - 1);
        return createdBeforeWord_[word] + bitCount(below);
    }
    std::size_t cornerOf(std::size_t i) const;
    // The next corner after `corner` that created an edge (there must be one).
    std::size_t createdAfter(std::size_t corner) const;

    // Faces up to this many corners find their first corner by looking back along the list;
    // the closing edges of longer ones keep their next corner in longClosings_.
    static constexpr std::size_t kShortFace = 64;
    std::span<const int32_t> index_;
    std::size_t cornerCount_ = 0;   // corners of the list (its entries but the -1)
    std::size_t count_ = 0;
    std::size_t cornersPassed_ = 0;  // the newest edge's corner + 1
    // One bit per index position, set where a corner created an edge, and for each 64 of them
    // the count of edges created before; filled up to the newest edge's word.
    std::vector<uint64_t> created_;
    std::vector<uint32_t> createdBeforeWord_;
    std::size_t wordsCounted_ = 0;
    std::unordered_map<uint32_t, uint32_t> longClosings_;  // closing corner -> face's first
    std::vector<bool> hard_;
    // Each slot holds the creating corner + 1 in its low half (0: empty) and the upper half of
    // the pair's hash in its high half, so that most probes never touch the index list.
    SlotMemory slots_;
    std::size_t capacity_ = 0;

    // Vertex chains: chainHead_[v] is the creating corner + 1 of the newest edge whose lower
    // vertex number is v (0: none); chainNext_[i] is, alike, the edge after edge i in its chain.
    bool byVertex_ = false;
    std::vector<uint32_t> chainHead_;
    std::vector<uint32_t> chainNext_;
};

}  // namespace vr2tarn
