#include "writer/EdgeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

using namespace vr2tarn;

namespace {

// The classic table: 500 chains keyed by the larger vertex number (+1), walked from the head,
// the stored direction tested before the reversed one.
class ChainTable {
public:
    struct Result {
        long index;
        int direction;
    };
    Result find(int32_t a, int32_t b) const
    {
        for (long index : buckets_[bucket(a, b)]) {
            const auto& e = edges_[static_cast<std::size_t>(index)];
            if (e.first == a && e.second == b) return {index, +1};
            if (e.first == b && e.second == a) return {index, -1};
        }
        return {-1, 0};
    }
    void add(int32_t a, int32_t b)
    {
        buckets_[bucket(a, b)].push_back(static_cast<long>(edges_.size()));
        edges_.push_back({a, b});
    }

private:
    struct Pair {
        int32_t first, second;
    };
    static std::size_t bucket(int32_t a, int32_t b)
    {
        const int64_t larger = std::max<int64_t>(int64_t{a} + 1, int64_t{b} + 1);
        return static_cast<std::size_t>(((larger % 500) + 500) % 500);
    }
    std::vector<std::vector<long>> buckets_ = std::vector<std::vector<long>>(500);
    std::vector<Pair> edges_;
};

TEST(EdgeTableTest, EdgesNameTheirCreatingCornersAndKeepCreationOrder)
{
    // A one-corner face makes an edge from a vertex to itself, which reads forward.
    const std::vector<int32_t> index = {3, -1, 1, 2, -1};
    EdgeTable table(index);
    table.add(0, 0, table.find(3, 3));
    table.add(2, 3, table.find(1, 2));
    EXPECT_EQ(table.find(3, 3).direction, +1);
    EXPECT_EQ(table.find(2, 1).index, 1);
    EXPECT_EQ(table.find(2, 1).direction, -1);
    EXPECT_EQ(table.find(1, 3).index, -1);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.edge(0).nextCorner, 0u);
    EXPECT_EQ(table.edge(1).corner, 2u);
    EXPECT_EQ(table.edge(1).nextCorner, 3u);
    EXPECT_EQ(table.first(1), 1);
    EXPECT_EQ(table.second(1), 2);
    EXPECT_FALSE(table.isHard(1));
    table.markHard(1);
    EXPECT_TRUE(table.isHard(1));
    EXPECT_FALSE(table.isHard(0));
}

}  // namespace

namespace {

// Walks the faces of an index list the way the face-set writer does and checks every lookup
// of the table built from the list against the chain table.
void expectSameAsChainTable(const std::vector<int32_t>& index)
{
    EdgeTable table(index);
    ChainTable reference;
    for (int pass = 0; pass < 2; ++pass) {  // the edge pass adds, the face pass only looks up
        std::size_t start = 0;
        while (start < index.size()) {
            std::size_t end = start;
            while (end < index.size() && index[end] != -1) ++end;
            for (std::size_t j = start; j < end; ++j) {
                const int32_t a = index[j];
                const int32_t b = index[j + 1 < end ? j + 1 : start];
                const EdgeTable::Match got = table.find(a, b);
                const ChainTable::Result want = reference.find(a, b);
                ASSERT_EQ(got.index, want.index) << a << ' ' << b;
                ASSERT_EQ(got.direction, want.direction) << a << ' ' << b;
                if (want.index < 0) {
                    ASSERT_EQ(pass, 0);
                    const std::size_t next = j + 1 < end ? j + 1 : start;
                    const std::size_t added = table.add(j, next, got);
                    ASSERT_EQ(added, table.size() - 1);
                    // The record gives back the corners, also across a long face's closing edge.
                    ASSERT_EQ(table.edge(added).corner, j);
                    ASSERT_EQ(table.edge(added).nextCorner, next);
                    ASSERT_EQ(table.first(added), a);
                    ASSERT_EQ(table.second(added), b);
                    reference.add(a, b);
                }
            }
            start = end + 1;
        }
    }
    // The creating corners as the writer reads them: in order, with their counts before each.
    std::size_t created = 0;
    for (std::size_t j = 0; j < index.size(); ++j) {
        ASSERT_EQ(table.createdBefore(j), created);
        if (table.createdAt(j)) {
            ASSERT_EQ(table.edge(created).corner, j);
            ++created;
        }
    }
    ASSERT_EQ(created, table.size());
    std::size_t visited = 0;
    table.forEachEdge(table.size() / 3, table.size(), [&](std::size_t i, int32_t from, int32_t to) {
        ASSERT_EQ(i, table.size() / 3 + visited++);
        ASSERT_EQ(from, table.first(i));
        ASSERT_EQ(to, table.second(i));
    });
    ASSERT_EQ(visited, table.size() - table.size() / 3);
}

TEST(EdgeTableTest, AddRefusesCornersOutOfOrderAndForeignNextCorners)
{
    const std::vector<int32_t> index = {0, 1, 2, -1, 2, 1, 3, -1};
    struct Case {
        std::size_t corner, next;
        bool accepted;
    };
    // After the edge of corner 1, which passes the corners before 2.
    for (const Case c : {Case{0, 1, false}, Case{1, 2, false}, Case{2, 0, true}, Case{2, 3, false},
                         Case{4, 6, false}, Case{5, 6, true}, Case{6, 4, true}, Case{6, 8, false}}) {
        EdgeTable table(index);
        table.add(1, 2, table.find(1, 2));
        if (c.accepted) {
            EXPECT_NO_THROW(table.add(c.corner, c.next, table.find(index[c.corner], index[c.next]))) << c.corner;
        } else {
            EXPECT_THROW(table.add(c.corner, c.next, table.find(0, 0)), std::logic_error) << c.corner << ' ' << c.next;
        }
    }
}

TEST(EdgeTableTest, IndexListTablesAgreeWithTheChainTable)
{
    std::mt19937 random(11);
    // Dense lists take the vertex chains; sparse, huge or negative numbers take the hash
    // table, which starts too small for open meshes and must grow. Faces past 255 corners
    // keep their closing edge's corner apart.
    struct Shape {
        int32_t low, high;
        int faces;
        int maxCorners;
    };
    for (const Shape shape : {Shape{0, 30, 400, 6}, Shape{0, 5000, 3000, 6}, Shape{0, 1, 50, 6},
                              Shape{0, 2000000000, 200, 6}, Shape{-7, 7, 300, 6}, Shape{INT32_MAX - 4, INT32_MAX, 100, 6},
                              Shape{INT32_MIN, INT32_MIN + 3, 100, 6}, Shape{0, 400, 40, 600},
                              Shape{-3, 100000, 20, 600}}) {
        std::uniform_int_distribution<int32_t> vertex(shape.low, shape.high);
        std::uniform_int_distribution<int> corners(0, shape.maxCorners);
        std::vector<int32_t> index;
        for (int f = 0; f < shape.faces; ++f) {
            const int n = corners(random);
            for (int c = 0; c < n; ++c) {
                int32_t v = vertex(random);
                index.push_back(v == -1 ? 0 : v);
            }
            if (f + 1 < shape.faces || random() % 2) index.push_back(-1);
        }
        SCOPED_TRACE(shape.high);
        expectSameAsChainTable(index);
    }
    // A grid of quads split into triangles, as large meshes come.
    std::vector<int32_t> grid;
    for (int32_t row = 0; row < 60; ++row) {
        for (int32_t column = 0; column < 60; ++column) {
            const int32_t v = row * 61 + column;
            grid.insert(grid.end(), {v, v + 1, v + 62, -1, v, v + 62, v + 61, -1});
        }
    }
    expectSameAsChainTable(grid);
    // A fan round vertex 0: its chain outgrows the longest kept, and the table moves to the
    // hash table in the middle of the edge pass.
    std::vector<int32_t> fan;
    for (int32_t spoke = 1; spoke <= 2000; ++spoke) fan.insert(fan.end(), {0, spoke, spoke + 1, -1});
    expectSameAsChainTable(fan);
    expectSameAsChainTable({});
    expectSameAsChainTable({-1, -1, 3, -1});
}

}  // namespace
