// The edges of one indexed face set, in order of creation, found again by their two vertex
// numbers in either direction. When the vertex numbers are dense (the usual mesh), the edges
// are kept in buckets by their lower vertex number, laid out by one counting pass over the
// index list: lookups then follow the mesh's own vertex order, and a bucket holds only the
// few edges of one vertex. Otherwise an open-addressing hash table keyed by the unordered
// vertex pair makes every lookup a short probe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EdgeTable {
public:
    struct Edge {
        int32_t first;        // vertex number where the creating face starts the edge
        int32_t second;       // vertex number where it ends
        int32_t startNormal;  // normal seen at `first` by the creating face (-1: none)
        int32_t endNormal;    // normal seen at `second`
    };

    struct Match {
        std::ptrdiff_t index;  // position in edges(), -1 when the edge is not in the table
        int direction;         // +1 when stored as first->second = a->b, -1 when stored b->a
        std::size_t slot;      // where the edge is, or where it would go (for add)
    };

    // Room for about `maxEdges` edges (a face set has at most as many edges as corners);
    // always the hash table.
    explicit EdgeTable(std::size_t maxEdges);
    // For the faces of an index list (faces end at -1): vertex buckets when its numbers are
    // dense and not negative, the hash table otherwise. Only edges of these faces may be added.
    EdgeTable(const int32_t* index, std::size_t size);

    // The edge joining a and b, in either direction.
    Match find(int32_t a, int32_t b) const;
    // Starts loading the table memory that a later find(a, b) will read (a hint only: the
    // lookups of a face set jump all over a large table, and fetching ahead hides the wait).
    void prefetch(int32_t a, int32_t b) const;
    // Appends the edge a->b that `find` did not find (passing its answer) and returns its
    // position.
    std::size_t add(int32_t a, int32_t b, int32_t startNormal, int32_t endNormal, const Match& notFound);

    const std::vector<Edge>& edges() const { return edges_; }
    const Edge& edge(std::size_t index) const { return edges_[index]; }
    bool isHard(std::size_t index) const { return hard_[index]; }
    void markHard(std::size_t index) { hard_[index] = true; }

private:
    // Zeroed memory for the slots of a large table: aligned to and advised for huge pages
    // where the system offers them, because lookups touch the table at random and with small
    // pages almost every lookup would be a page-table walk as well as a cache miss.
    struct SlotMemoryDeleter {
        void operator()(uint64_t* slots) const;
    };
    using SlotMemory = std::unique_ptr<uint64_t[], SlotMemoryDeleter>;
    static SlotMemory allocateSlots(std::size_t count);

    void rebuild(std::size_t capacity);
    bool layOutVertexBuckets(const int32_t* index, std::size_t size);
    Match findInBucket(int32_t a, int32_t b) const;

    std::vector<Edge> edges_;
    std::vector<bool> hard_;
    // Each slot holds the edge position + 1 in its low half (0: empty) and the upper half of
    // the pair's hash in its high half, so that most probes never touch the edge records.
    SlotMemory slots_;
    std::size_t capacity_ = 0;

    // Vertex buckets: the edges whose lower vertex number is v sit at bucketSlots_
    // [bucketStart_[v], bucketStart_[v + 1]) as edge position + 1, filled from the front
    // (0: free). Each bucket has room for every corner that could create an edge there.
    bool byVertex_ = false;
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> bucketSlots_;
};
