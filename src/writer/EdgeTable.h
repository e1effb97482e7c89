// The edges of one indexed face set, in order of creation, found again by their two vertex
// numbers in either direction. An edge is kept as the two corners (positions in the index
// list) of the face that created it, so that its vertex numbers, and the normals its creating
// face sees, follow from the lists themselves and are not copied. When the vertex numbers are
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
    };

    // The longest vertex chain kept; a longer one moves the whole table to the hash table.
    static constexpr std::size_t kLongestChain = 32;

    // For the faces of an index list (faces end at -1), which the table keeps borrowing:
    // vertex chains when its numbers are dense and not negative, the hash table otherwise.
    // Lists of 2^32 entries or more are refused with std::length_error.
    explicit EdgeTable(std::span<const int32_t> index);

    // The edge joining a and b, in either direction.
    Match find(int32_t a, int32_t b) const;
    // Starts loading the table memory that a later find(a, b) will read (a hint only: the
    // lookups of a face set jump all over a large hash table, and fetching ahead hides the wait).
    void prefetch(int32_t a, int32_t b) const
    {
        if (!byVertex_) prefetchSlot(a, b);  // chain lookups follow the vertex order and need no help
    }
    // Appends the edge from the vertex at `corner` to the vertex at `nextCorner`, which `find`
    // did not find (passing its answer), and returns its position.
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

    std::size_t size() const { return corners_.size(); }
    uint32_t corner(std::size_t i) const { return corners_[i]; }
    // How many edges were created by corners before index position `corner` (edges are made
    // in corner order, so this is also the first edge a corner from there on may create).
    std::size_t createdBefore(std::size_t corner) const;
    Edge edge(std::size_t i) const { return Edge{corners_[i], nextCorner(i)}; }
    int32_t first(std::size_t i) const { return index_[corners_[i]]; }
    int32_t second(std::size_t i) const { return index_[nextCorner(i)]; }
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
    bool layOutVertexChains(std::size_t corners);
    Match findInChain(int32_t a, int32_t b) const;
    // Where the edge at position i matches a->b: +1, b->a: -1 (tested in that order, so an
    // edge from a vertex to itself reads as +1), neither: 0.
    int directionOf(std::size_t i, int32_t a, int32_t b) const
    {
        const int32_t from = first(i);
        const int32_t to = second(i);
        if (from == a && to == b) return +1;
        if (from == b && to == a) return -1;
        return 0;
    }

    uint32_t nextCorner(std::size_t i) const
    {
        const uint8_t closing = closing_[i];
        if (closing == 0) return corners_[i] + 1;
        if (closing != kLongClosing) return corners_[i] - (closing - 1u);
        return longClosings_.at(static_cast<uint32_t>(i));
    }

    // An edge's next corner is the corner after its creating one, except for the edge that
    // closes a face back to its first corner. closing_ says which: 0 for the corner after,
    // 1 + the distance back to the face's first corner for a closing edge, kLongClosing when
    // that distance does not fit and longClosings_ holds the next corner. Four bytes and one
    // per edge, not eight, in the largest record of a big mesh.
    static constexpr uint8_t kLongClosing = 255;
    std::span<const int32_t> index_;
    std::vector<uint32_t> corners_;
    std::vector<uint8_t> closing_;
    std::unordered_map<uint32_t, uint32_t> longClosings_;
    std::vector<bool> hard_;
    // Each slot holds the edge position + 1 in its low half (0: empty) and the upper half of
    // the pair's hash in its high half, so that most probes never touch the edge records.
    SlotMemory slots_;
    std::size_t capacity_ = 0;

    // Vertex chains: chainHead_[v] is the newest edge whose lower vertex number is v, as
    // position + 1 (0: none); chainNext_[i] is the edge after edge i in its chain, alike.
    bool byVertex_ = false;
    std::vector<uint32_t> chainHead_;
    std::vector<uint32_t> chainNext_;
};

}  // namespace vr2tarn
