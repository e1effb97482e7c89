// Indexed face sets become the data of the current mesh: vertex, colour and texture
// coordinate lists, then an edge list (shared edges found through the edge table, marked hard
// where the normals on their two sides differ or, without normals, where the faces meet at the
// crease angle) and one polyFaces record per face. A ccw FALSE face set has its faces written
// the other way round, since the package takes the counterclockwise side as the front.
//
// Index lists come from the input and are never trusted: a face naming a vertex the mesh does
// not have is dropped (the package would reject the whole mesh), a list too short for a
// position or face number gets no list written for that face, and a normal number outside the
// normal list falls back to normal 0 with a message.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/geometry/FaceNormals.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"
#include "orrery/reader/PagePrefault.h"
#include "orrery/reader/ProcessorCount.h"
#include "writer/BitCount.h"
#include "writer/ChunkedBlockWriter.h"
#include "writer/EdgeTable.h"
#include "writer/FaceSetData.h"
#include "writer/FieldArrays.h"
#include "writer/IntegerText.h"
#include "writer/ListRelease.h"
#include "writer/MeshTextBound.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// A run of coordIndex: the vertices of one face are the entries [start, start + count).
struct FaceSpan {
    std::size_t start;
    std::size_t count;
};

// Calls visit(face number, span) for the faces of the list from face `face`, which begins at
// position `start`, up to (not including) face `last`. Faces are separated by -1; the last
// face needs no -1 after it, and two -1 in a row make a face without vertices.
template <typename Visit>
void forEachFaceFrom(std::span<const int32_t> coordIndex, std::size_t start, int face, int last, Visit&& visit)
{
    const std::size_t size = coordIndex.size();
    const int32_t* index = coordIndex.data();
    for (; start < size && face < last; ++face) {
        std::size_t end = start;
        while (end < size && index[end] != -1) ++end;
        visit(face, FaceSpan{start, end - start});
        start = end + 1;
    }
}

// Calls visit(face number, span) for every face of the list.
template <typename Visit>
void forEachFace(std::span<const int32_t> coordIndex, Visit&& visit)
{
    forEachFaceFrom(coordIndex, 0, 0, std::numeric_limits<int>::max(), visit);
}

}  // namespace

// The faces that are written: those whose vertex numbers all lie in [0, pointCount) and
// that have at least three distinct corners (a face of fewer has no surface). Faces keep their
// original numbers, which per-face colours and normals are looked up by. Outside the anonymous
// namespace because SceneWriter's face-set functions take it.
class FaceFilter {
public:
    FaceFilter(std::span<const int32_t> coordIndex, std::size_t pointCount)
    {
        const int32_t* index = coordIndex.data();
        forEachFace(coordIndex, [&](int f, const FaceSpan& face) {
            if (static_cast<std::size_t>(f) % ChunkedBlockWriter::kChunkLines == 0) chunkStarts_.push_back(face.start);
            bool named = true;
            // The first two distinct corners, and whether there is a third; whether a corner
            // repeats the one before it.
            const std::size_t end = face.start + face.count;
            int32_t first = face.count > 0 ? index[face.start] : 0;
            int32_t second = first;
            bool third = false;
            bool repeats = face.count > 1 && index[face.start] == index[end - 1];
            for (std::size_t j = face.start; j < end; ++j) {
                const int32_t v = index[j];
                summary_.add(v);
                named = named && v >= 0 && static_cast<std::size_t>(v) < pointCount;
                if (j > face.start && v == index[j - 1]) repeats = true;
                if (v != first && v != second) {
                    if (second == first) {
                        second = v;
                    } else {
                        third = true;
                    }
                }
            }
            const bool whole = named && third;
            if (!whole && droppedCount_ == 0) dropped_.assign(static_cast<std::size_t>(f), false);
            if (!whole) ++droppedCount_;
            if (named && !third) ++degenerateCount_;
            if (whole && repeats) hasRepeatedCorners_ = true;
            if (droppedCount_ > 0) dropped_.push_back(!whole);
            ++faceCount_;
        });
    }

    // Faces with fewer than three distinct corners (the rest of the dropped faces name missing
    // vertices).
    std::size_t degenerateCount() const { return degenerateCount_; }
    // Whether a kept face has a corner that repeats the one before it (an edge from a vertex to
    // itself): such a face set is rewritten without those corners first.
    bool hasRepeatedCorners() const { return hasRepeatedCorners_; }
    std::size_t faceCount() const { return faceCount_; }
    // The list as the edge table needs to know it (gathered on this same pass).
    const EdgeTable::ListSummary& listSummary() const { return summary_; }
    std::size_t keptCount() const { return faceCount_ - droppedCount_; }
    std::size_t droppedCount() const { return droppedCount_; }
    bool keeps(int face) const { return droppedCount_ == 0 || !dropped_[static_cast<std::size_t>(face)]; }

    // Calls visit(face number, span) for every face that is written.
    template <typename Visit>
    void forEachKept(std::span<const int32_t> coordIndex, Visit&& visit) const
    {
        forEachFace(coordIndex, [&](int f, const FaceSpan& face) {
            if (keeps(f)) visit(f, face);
        });
    }

    // The faces in chunks of ChunkedBlockWriter::kChunkLines, kept or not: how many chunks,
    // and the index position where each begins.
    std::size_t chunkCount() const { return chunkStarts_.size(); }
    std::size_t chunkStart(std::size_t chunk) const { return chunkStarts_[chunk]; }

    // Calls visit(face number, span) for every face of chunk `chunk` that is written.
    template <typename Visit>
    void forEachKeptInChunk(std::span<const int32_t> coordIndex, std::size_t chunk, Visit&& visit) const
    {
        const int first = static_cast<int>(chunk * ChunkedBlockWriter::kChunkLines);
        forEachFaceFrom(coordIndex, chunkStarts_[chunk], first, first + static_cast<int>(ChunkedBlockWriter::kChunkLines),
                        [&](int f, const FaceSpan& face) {
                            if (keeps(f)) visit(f, face);
                        });
    }

private:
    std::vector<std::size_t> chunkStarts_;
    std::vector<bool> dropped_;  // per face, filled from the first dropped face on
    EdgeTable::ListSummary summary_;
    std::size_t faceCount_ = 0;
    std::size_t droppedCount_ = 0;
    std::size_t degenerateCount_ = 0;
    bool hasRepeatedCorners_ = false;
};

namespace {

// Position of the corner after `j` in its face (the last corner closes back to the first).
std::size_t nextCorner(const FaceSpan& face, std::size_t j) { return j + 1 < face.start + face.count ? j + 1 : face.start; }

// Normal messages are handed on in blocks of about this size.
constexpr std::size_t kMessageBlock = std::size_t{1} << 16;

// How far ahead of the current corner the edge lookups are prefetched.
constexpr std::size_t kPrefetchDistance = 16;
// Index lists at least this long have their edge pass on a second core (starting a thread
// costs far less than the pass over 65,536 corners).
constexpr std::size_t kParallelEdgePass = std::size_t{1} << 16;

// Prefetches the lookup of the edge that starts at coordIndex position p (taking the entry
// after it as its end, which is right for every corner but a face's last).
void prefetchEdge(const EdgeTable& edges, const int32_t* index, std::size_t size, std::size_t p)
{
    if (p + 1 < size) edges.prefetch(index[p], index[p + 1]);
}

// Room for the longest line of the value blocks (three floats and " 1") and of the edge block
// (two vertex numbers and a flag); see OutputBuffer::withRoom.
constexpr std::size_t kValueLineRoom = 3 + 3 * (1 + kFloatTextMax) + 2;
constexpr std::size_t kEdgeLineRoom = 2 + 2 * 21 + 3 + 8;

// The normals of the face set as the edge pass needs them.
class NormalSource {
public:
    NormalSource(std::span<const float> vectors, std::span<const int32_t> normalIndex,
                 std::span<const int32_t> coordIndex, std::string& messages)
        : vectors_(vectors.data()),
          count_(vectors.size() / 3),
          normalIndex_(normalIndex),
          coordIndex_(coordIndex),
          messages_(messages)
    {
    }

    bool empty() const { return count_ == 0; }

    // The normal number for a key (a coordIndex position, or a face number when `perFace`).
    // Without a normalIndex a vertex takes the normal of its own vertex number and a face the
    // normal of its face number. `which` is "start" or "end" and only prefixes the messages.
    int32_t choose(std::size_t key, bool perFace, std::string_view which) const { return resolve(key, perFace, &which); }
    // The same number without the messages (for an edge whose creating corner was reported).
    int32_t number(std::size_t key, bool perFace) const { return resolve(key, perFace, nullptr); }

    // Exact comparison of two normals (-1 stands for the zero normal of a set without normals).
    bool same(int32_t a, int32_t b) const
    {
        if (a == b) return true;
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        const float* u = a < 0 ? zero : vectors_ + 3 * static_cast<std::size_t>(a);
        const float* v = b < 0 ? zero : vectors_ + 3 * static_cast<std::size_t>(b);
        return u[0] == v[0] && u[1] == v[1] && u[2] == v[2];
    }

private:
    int32_t resolve(std::size_t key, bool perFace, const std::string_view* which) const
    {
        long long number;
        if (normalIndex_.size() > 0) {
            if (key >= normalIndex_.size()) {
                if (which != nullptr) report(*which, ": Normal Index ", static_cast<long long>(key), " > size of Normal index table\n");
                key = 0;
            }
            number = normalIndex_[key];
        } else {
            number = perFace ? static_cast<long long>(key) : coordIndex_[key];
        }
        if (number < 0 || static_cast<std::size_t>(number) >= count_) {
            if (which != nullptr) report(*which, ": Normal index ", number, " > size of Normal table\n");
            number = 0;
        }
        return static_cast<int32_t>(number);
    }

    // Appends "<which><what><number><tail>"; the texts' lengths are known, so this is a few copies.
    void report(std::string_view which, std::string_view what, long long number, std::string_view tail) const
    {
        char line[96];
        char* out = line;
        std::memcpy(out, which.data(), which.size());
        out += which.size();
        std::memcpy(out, what.data(), what.size());
        out += what.size();
        out = formatInteger(out, number);
        std::memcpy(out, tail.data(), tail.size());
        out += tail.size();
        messages_.append(line, static_cast<std::size_t>(out - line));
    }

    const float* vectors_;
    std::size_t count_;
    std::span<const int32_t> normalIndex_;
    std::span<const int32_t> coordIndex_;
    std::string& messages_;
};

// The face set's lists, borrowed as plain arrays.
FaceSetData faceSetArrays(VrmlNodeIFaceSet& faceSet)
{
    FaceSetData data;
    VrmlNode* coordNode = faceSet.getCoord();
    if (VrmlNodeCoordinate* coordinate = coordNode != nullptr ? coordNode->asCoordinate() : nullptr) {
        data.hasCoord = true;
        data.points = scalarsOf(coordinate->getPoint());
    }
    data.coordIndex = scalarsOf(faceSet.getCoordIndex());
    if (faceSet.hasName()) data.name = faceSet.name();

    VrmlNode* normalNode = faceSet.getNormal();
    if (VrmlNodeNormal* normal = normalNode != nullptr ? normalNode->asNormal() : nullptr)
        data.normals = scalarsOf(normal->getVector());
    data.normalIndex = scalarsOf(faceSet.getNormalIndex());
    data.normalPerVertex = faceSet.getNormalPerVertex();

    if (VrmlNodeColor* color = faceSet.colorNode()) {
        data.hasColor = true;
        data.colors = scalarsOf(color->getColor());
    }
    data.colorIndex = scalarsOf(faceSet.getColorIndex());
    data.colorPerVertex = faceSet.getColorPerVertex();

    // Any node in texCoord asks for texture numbers; only a TextureCoordinate gives the list.
    VrmlNode* texCoordNode = faceSet.getTexCoord();
    if (texCoordNode != nullptr) {
        data.hasTexCoord = true;
        if (VrmlNodeTextureCoordinate* texCoord = texCoordNode->asTextureCoordinate())
            data.texCoords = scalarsOf(texCoord->getPoint());
    }
    data.texCoordIndex = scalarsOf(faceSet.getTexCoordIndex());
    return data;
}

// Allows each value list of the face set to be given back when its node has no other parent
// and no other list shares its values.
void allowRelease(VrmlNodeIFaceSet& faceSet, ListRelease& release)
{
    const auto allow = [&release](VrmlNode* node, const auto& field, const char* fieldName, ListRelease::List list) {
        if (!heldOnce(*node) || field.block()->isShared()) return;
        const std::size_t bytes = field.scalarCount() * sizeof(*field.get());
        release.allow(list, bytes, [node, fieldName, empty = std::remove_cvref_t<decltype(field)>()] { node->setField(fieldName, empty); });
    };
    VrmlNode* coordNode = faceSet.getCoord();
    if (VrmlNodeCoordinate* coordinate = coordNode != nullptr ? coordNode->asCoordinate() : nullptr)
        allow(coordinate, coordinate->getPoint(), "point", ListRelease::List::Points);
    VrmlNode* normalNode = faceSet.getNormal();
    if (VrmlNodeNormal* normal = normalNode != nullptr ? normalNode->asNormal() : nullptr)
        allow(normal, normal->getVector(), "vector", ListRelease::List::Normals);
    if (VrmlNodeColor* color = faceSet.colorNode()) allow(color, color->getColor(), "color", ListRelease::List::Colors);
    VrmlNode* texCoordNode = faceSet.getTexCoord();
    if (VrmlNodeTextureCoordinate* texCoord = texCoordNode != nullptr ? texCoordNode->asTextureCoordinate() : nullptr)
        allow(texCoord, texCoord->getPoint(), "point", ListRelease::List::TexCoords);
}

// Gives the list back when the face set allows it.
void releaseList(const FaceSetData& data, ListRelease::List list)
{
    if (data.release != nullptr) data.release->release(list);
}

}  // namespace

void SceneWriter::reportDroppedFaces(std::string_view faceSetName, const FaceFilter& faces, std::size_t pointCount)
{
    const std::size_t total = faces.droppedCount() + faces.keptCount();
    const std::size_t missing = faces.droppedCount() - faces.degenerateCount();
    const auto report = [&](std::size_t count, std::string_view reason) {
        std::string line = "Error: face set ";
        if (!faceSetName.empty()) line.append(faceSetName).append(" ");
        line.append("of mesh ").append(currentMeshPath_).append(": ").append(std::to_string(count));
        line.append(" of ").append(std::to_string(total)).append(" faces dropped, ").append(reason);
        diag(line);
    };
    if (missing > 0)
        report(missing, "they name vertices outside the " + std::to_string(pointCount) + " points\n");
    if (faces.degenerateCount() > 0) report(faces.degenerateCount(), "they have fewer than 3 distinct corners\n");
}

void SceneWriter::reportClampedValues(const VrmlNode& node, std::size_t clamped)
{
    if (!options_.showWarnings) return;
    std::string line = "Warning: ";
    line.append(node.typeName());
    if (node.hasName()) line.append(" ").append(node.name());
    line.append(" of mesh ").append(currentMeshPath_).append(": ").append(std::to_string(clamped));
    line.append(" computed coordinates out of range; written as the largest float\n");
    diag(line);
}

void SceneWriter::convertFaceSet(VrmlNodeIFaceSet& faceSet)
{
    logNode(&faceSet, "Index Face Set");
    if (verbose()) diag("\n");
    FaceSetData data = faceSetArrays(faceSet);
    data.creaseAngle = faceSet.getCreaseAngle();
    ListRelease release;
    if (options_.releaseWrittenLists && shapeReadOnce_ && heldOnce(faceSet)) allowRelease(faceSet, release);
    data.release = &release;
    if (faceSet.getCcw()) {
        writeFaceSet(data);
        return;
    }
    // ccw FALSE: the package takes a face's front from its counter-clockwise side, so every
    // face is written the other way round.
    RewrittenFaceLists reversed;
    writeFaceSet(rewriteFaces(data, true, reversed));
}

void SceneWriter::writeFaceSet(const FaceSetData& data)
{
    const std::size_t pointCount = data.points.size() / 3;
    const FaceFilter faces(data.coordIndex, pointCount);
    if (faces.hasRepeatedCorners()) {
        RewrittenFaceLists lists;
        writeFaceSet(rewriteFaces(data, false, lists));
        return;
    }
    // A mesh is written whole or not at all: one that would pass the scene-file budget stops
    // the run before its first block, and the mesh node stays empty.
    const std::size_t shadingLine = 32 + currentShadingGroup_.size() + currentMeshPath_.size();
    if (!admitText([&](bool measured) { return faceSetTextBound(data, measured) + shadingLine; })) return;
    const std::size_t faceCount = faces.keptCount();
    // With every face dropped nothing is left of the list, as if it were empty.
    const bool hasEdges = !data.coordIndex.empty() && (faceCount > 0 || faces.droppedCount() == 0);
    ChunkedBlockWriter blocks(out_, [this](std::string_view notes) { diag(notes); });
    const bool passReadsPoints = hasEdges && edgePassReadsPoints(data);
    const bool releasing = data.release != nullptr && data.release->any();
    EdgeTable::checkLength(data.coordIndex);
    std::optional<EdgeTable> edges;
    const auto makeEdges = [&] {
        if (!edges) edges.emplace(data.coordIndex, faces.listSummary());
    };
    if (hasEdges && data.coordIndex.size() >= kParallelEdgePass && twoCoresFree()) {
        // The edge pass reads the lists and writes only the edge table and the diagnostics;
        // the value blocks read the lists and write only the scene file. So a large mesh has
        // its edges found on a second core while its values are written, and that core then
        // shares the writing of the blocks; the output is the same.
        if (faces.droppedCount() > 0) reportDroppedFaces(data.name, faces, pointCount);
        // With lists given back and more blocks than the vertices', the two cores write the
        // vertex block first, and the pass makes its table once the points are gone: the
        // table then grows while the other lists go.
        const bool pointsFirst = releasing && !passReadsPoints && data.hasCoord &&
                                 (data.hasTexCoord || (data.hasColor && data.colors.size() >= 3));
        // Otherwise the table is made here, by the calling thread, which also maps its fresh
        // pages: that is much of the pass's own time, and done from here it is out of the
        // pass's way while that runs.
        if (!pointsFirst) makeEdges();
        const std::vector<EdgeTable::Storage> edgeStorage = edges ? edges->expectedStorage() : std::vector<EdgeTable::Storage>();
        blocks.startHelper(
            [&] {
                makeEdges();
                findEdges(data, faces, *edges);
            },
            pointsFirst ? 1 : 0);
        for (const EdgeTable::Storage& stretch : edgeStorage) prefaultPages(stretch.data, stretch.bytes);
        writeValueBlocks(data, blocks, passReadsPoints);
        blocks.awaitTask();
    } else {
        // The table is made after the value blocks, once the lists written are given back.
        writeValueBlocks(data, blocks, passReadsPoints);
        if (faces.droppedCount() > 0) reportDroppedFaces(data.name, faces, pointCount);
        makeEdges();
        if (hasEdges) findEdges(data, faces, *edges);
    }
    releaseList(data, ListRelease::List::Points);
    releaseList(data, ListRelease::List::Normals);
    if (hasEdges) writeEdgeBlock(*edges, blocks);
    writeFaceBlock(data, faces, *edges, blocks);
    if (faceCount > 0) joinShadingGroup(currentMeshPath_);
}

namespace {

// The chunks of a block of `lines` lines.
std::size_t chunksOf(std::size_t lines) { return (lines + ChunkedBlockWriter::kChunkLines - 1) / ChunkedBlockWriter::kChunkLines; }

// Writes chunk `chunk` of a value block of `lines` lines: `Width` floats each from `values`,
// and `tail` after them (a literal, "" for none: room copies texts without a null check).
template <std::size_t Width>
void writeValueLines(OutputBuffer& out, const float* values, std::size_t chunk, std::size_t lines, std::string_view tail)
{
    const std::size_t first = chunk * ChunkedBlockWriter::kChunkLines;
    const std::size_t end = std::min(lines, first + ChunkedBlockWriter::kChunkLines);
    for (const float* v = values + Width * first; v != values + Width * end; v += Width)
        out.withRoom(kValueLineRoom, [v, tail](OutputBuffer::Room& room) {
            if constexpr (Width == 3) {
                room.put("\n\t\t", v[0], ' ', v[1], ' ', v[2], tail);
            } else {
                room.put("\n\t\t", v[0], ' ', v[1], tail);
            }
        });
}

}  // namespace

// The vertex, colour and texture-coordinate blocks, in the order and with every entry of the
// lists given.
void SceneWriter::writeValueBlocks(const FaceSetData& data, ChunkedBlockWriter& blocks, bool keepPoints)
{
    // Vertex positions.
    if (data.hasCoord) {
        const std::size_t n = data.points.size() / 3;
        const float* p = data.points.data();
        out_.put("\tsetAttr -s ", static_cast<long long>(n), " \".vt[0:", static_cast<long long>(n) - 1, "]\"");
        blocks.writeBlock(chunksOf(n), [p, n](OutputBuffer& out, std::string&, std::size_t chunk) {
            writeValueLines<3>(out, p, chunk, n, "");
        });
        out_.text(";\n");
        if (!keepPoints) releaseList(data, ListRelease::List::Points);
    }

    // Vertex colours (an empty list writes nothing).
    if (data.hasColor && data.colors.size() >= 3) {
        const std::size_t m = data.colors.size() / 3;
        const float* c = data.colors.data();
        out_.put("\tsetAttr -s ", static_cast<long long>(m), " \".clr[0:", static_cast<long long>(m) - 1, "]\"");
        blocks.writeBlock(chunksOf(m), [c, m](OutputBuffer& out, std::string&, std::size_t chunk) {
            writeValueLines<3>(out, c, chunk, m, " 1");
        });
        out_.text(";\n");
    }
    releaseList(data, ListRelease::List::Colors);

    // Texture coordinates (written even when the list is empty).
    if (data.hasTexCoord) {
        const std::size_t t = data.texCoords.size() / 2;
        const float* p = data.texCoords.data();
        out_.put("\tsetAttr -s ", static_cast<long long>(t), " \".uv[0:", static_cast<long long>(t) - 1, "]\"");
        blocks.writeBlock(chunksOf(t), [p, t](OutputBuffer& out, std::string&, std::size_t chunk) {
            writeValueLines<2>(out, p, chunk, t, "");
        });
        out_.text(";\n");
    }
    releaseList(data, ListRelease::List::TexCoords);
}

namespace {

// The face number of an index position: the count of face ends (-1) before it, from one bit
// per entry and a count for every 64 entries (half a megabyte for a million triangles, where
// a face number kept for each edge took six).
class FaceOfCorner {
public:
    explicit FaceOfCorner(std::span<const int32_t> coordIndex)
        : ends_(coordIndex.size() / 64 + 1, 0), endsBefore_(coordIndex.size() / 64 + 1, 0)
    {
        for (std::size_t j = 0; j < coordIndex.size(); ++j)
            if (coordIndex[j] == -1) ends_[j >> 6] |= uint64_t{1} << (j & 63);
        uint32_t count = 0;
        for (std::size_t word = 0; word < ends_.size(); ++word) {
            endsBefore_[word] = count;
            count += static_cast<uint32_t>(bitCount(ends_[word]));
        }
    }

    uint32_t operator()(std::size_t corner) const
    {
        const uint64_t below = ends_[corner >> 6] & ((uint64_t{1} << (corner & 63)) - 1);
        return endsBefore_[corner >> 6] + static_cast<uint32_t>(bitCount(below));
    }

private:
    std::vector<uint64_t> ends_;
    std::vector<uint32_t> endsBefore_;
};

// Edge pass of a face set without normals: every edge once, in order of first appearance,
// hard where two of the faces that share it meet at a crease (the faces' own normals at least
// the crease angle apart). Each face's normal is found as the pass reaches it (in double
// precision, kept as floats), and the second face of an edge compares itself with the face of
// the edge's creating corner. The rare edge of three faces or more is judged in a
// second pass over all pairs of its faces.
void findCreaseEdges(const FaceSetData& data, const FaceFilter& faces, EdgeTable& edges, const CreaseRule& rule)
{
    const std::span<const int32_t> coordIndex = data.coordIndex;
    const int32_t* index = coordIndex.data();
    std::vector<float> normals(3 * faces.faceCount());
    const auto normalOf = [&normals](uint32_t f) {
        const float* n = &normals[3 * static_cast<std::size_t>(f)];
        return UnitNormal{n[0], n[1], n[2]};
    };
    const FaceOfCorner faceOf(coordIndex);
    std::vector<bool> shared;  // a second face has come
    shared.reserve(coordIndex.size() / 2);
    std::unordered_map<uint32_t, std::vector<uint32_t>> crowded;  // edges of three faces or more

    faces.forEachKept(coordIndex, [&](int f, const FaceSpan& face) {
        const uint32_t own = static_cast<uint32_t>(f);
        const UnitNormal normal = newellNormal(data.points, coordIndex.subspan(face.start, face.count));
        float* stored = &normals[3 * static_cast<std::size_t>(own)];
        stored[0] = static_cast<float>(normal.x), stored[1] = static_cast<float>(normal.y), stored[2] = static_cast<float>(normal.z);
        const UnitNormal rounded = normalOf(own);
        for (std::size_t j = face.start; j < face.start + face.count; ++j) {
            prefetchEdge(edges, index, coordIndex.size(), j + kPrefetchDistance);
            const std::size_t k = nextCorner(face, j);
            const EdgeTable::Match match = edges.find(index[j], index[k]);
            if (match.index < 0) {
                edges.add(j, k, match);
                shared.push_back(false);
                continue;
            }
            const std::size_t e = static_cast<std::size_t>(match.index);
            if (shared[e]) {
                crowded[static_cast<uint32_t>(e)];
                continue;
            }
            shared[e] = true;
            if (!rule.smooth(rounded, normalOf(faceOf(match.corner)))) edges.markHard(e);
        }
    });
    if (crowded.empty()) return;

    faces.forEachKept(coordIndex, [&](int f, const FaceSpan& face) {
        for (std::size_t j = face.start; j < face.start + face.count; ++j) {
            const EdgeTable::Match match = edges.find(index[j], index[nextCorner(face, j)]);
            const auto found = crowded.find(static_cast<uint32_t>(match.index));
            if (found != crowded.end()) found->second.push_back(static_cast<uint32_t>(f));
        }
    });
    for (const auto& [edge, around] : crowded) {
        bool smooth = true;
        for (std::size_t a = 0; a < around.size() && smooth; ++a)
            for (std::size_t b = a + 1; b < around.size() && smooth; ++b)
                smooth = rule.smooth(normalOf(around[a]), normalOf(around[b]));
        if (!smooth) edges.markHard(edge);
    }
}

}  // namespace

// Edge pass: every edge once, in order of first appearance. A later face that sees other
// normals on an edge than the face that created it marks the edge hard; without normals the
// crease angle decides.
bool SceneWriter::edgePassReadsPoints(const FaceSetData& data) const
{
    return data.normals.empty() && options_.hardEdges && !data.unsharedEdgesHard && !CreaseRule(data.creaseAngle).everyEdgeSmooth();
}

void SceneWriter::findEdges(const FaceSetData& data, const FaceFilter& faces, EdgeTable& edges)
{
    if (edgePassReadsPoints(data)) {
        findCreaseEdges(data, faces, edges, CreaseRule(data.creaseAngle));
        return;
    }
    const std::span<const int32_t> coordIndex = data.coordIndex;
    const int32_t* index = coordIndex.data();
    std::string messages;
    messages.reserve(kMessageBlock + 128);
    const NormalSource normals(data.normals, data.normalIndex, coordIndex, messages);
    const bool perVertex = data.normalPerVertex;
    const bool markHard = options_.hardEdges;
    // With one normal per face, the normal of each edge's creating face (the edge records
    // name corners, not faces).
    std::vector<int32_t> creatingFaceNormal;

    faces.forEachKept(coordIndex, [&](int f, const FaceSpan& face) {
        for (std::size_t j = face.start; j < face.start + face.count; ++j) {
            prefetchEdge(edges, index, coordIndex.size(), j + kPrefetchDistance);
            const std::size_t k = nextCorner(face, j);
            int32_t startNormal = -1;
            int32_t endNormal = -1;
            if (!normals.empty()) {
                if (perVertex) {
                    startNormal = normals.choose(j, false, "start");
                    endNormal = normals.choose(k, false, "end");
                } else {
                    startNormal = normals.choose(static_cast<std::size_t>(f), true, "start");
                    endNormal = startNormal;
                }
            }
            const EdgeTable::Match match = edges.find(index[j], index[k]);
            if (match.index < 0) {
                const std::size_t created = edges.add(j, k, match);
                if (data.unsharedEdgesHard && markHard) edges.markHard(created);
                if (!normals.empty() && !perVertex) creatingFaceNormal.push_back(startNormal);
                continue;
            }
            if (data.unsharedEdgesHard) {
                edges.markSmooth(static_cast<std::size_t>(match.index));
                continue;
            }
            if (!markHard || normals.empty()) continue;  // without normals every side is alike
            const std::size_t e = static_cast<std::size_t>(match.index);
            int32_t edgeStart = creatingFaceNormal.empty() ? -1 : creatingFaceNormal[e];
            int32_t edgeEnd = edgeStart;
            if (perVertex) {
                edgeStart = normals.number(match.corner, false);
                edgeEnd = normals.number(edges.nextCornerOf(match.corner), false);
            }
            const bool differ = match.direction > 0
                ? !normals.same(startNormal, edgeStart) || !normals.same(endNormal, edgeEnd)
                : !normals.same(startNormal, edgeEnd) || !normals.same(endNormal, edgeStart);
            if (differ) edges.markHard(e);
        }
        if (messages.size() >= kMessageBlock) {
            diag(messages);
            messages.clear();
        }
    });
    diag(messages);
}

// Edge block: each edge's two vertex numbers and whether it is smooth.
void SceneWriter::writeEdgeBlock(const EdgeTable& edges, ChunkedBlockWriter& blocks)
{
    const long long e = static_cast<long long>(edges.size());
    out_.put("\tsetAttr -s ", e, " \".ed[0:", e - 1, "]\" -type \"long3\"\n");
    blocks.writeBlock(chunksOf(edges.size()), [&edges](OutputBuffer& out, std::string&, std::size_t chunk) {
        const std::size_t first = chunk * ChunkedBlockWriter::kChunkLines;
        const std::size_t end = std::min(edges.size(), first + ChunkedBlockWriter::kChunkLines);
        edges.forEachEdge(first, end, [&](std::size_t i, int32_t from, int32_t to) {
            out.withRoom(kEdgeLineRoom, [&](OutputBuffer::Room& room) {
                room.put("\t\t", from, '\t', to, edges.isHard(i) ? "\t0\n" : "\t1\n");
            });
        });
    });
    out_.text("\t\t;\n");
}

namespace {

// Writes one face's line: its edges (negative numbers run an edge backwards), its texture
// coordinate numbers and its colour numbers. `out` is the output buffer or room claimed in it.
struct FaceLine {
    const FaceSetData& data;
    const EdgeTable& edges;
    bool writeColors;

    // Returns the number of the face's edges that were not found.
    template <typename Out>
    int write(Out& out, int f, const FaceSpan& face, std::size_t& nextCreated) const
    {
        const std::span<const int32_t> coordIndex = data.coordIndex;
        const int32_t* index = coordIndex.data();
        const std::size_t end = face.start + face.count;
        int missing = 0;
        out.put("\t\tf\t", face.count);
        for (std::size_t j = face.start; j < end; ++j) {
            prefetchEdge(edges, index, coordIndex.size(), j + kPrefetchDistance);
            // The edges were created in corner order, so a corner that created the next edge
            // needs no lookup: only corners on edges made earlier are looked up again.
            if (edges.createdAt(j)) {
                out.put(' ', nextCreated++);
                continue;
            }
            const EdgeTable::Match match = edges.find(index[j], index[nextCorner(face, j)]);
            if (match.index < 0) {
                ++missing;
            } else if (match.direction > 0) {
                out.put(' ', match.index);
            } else {
                out.put(' ', -(match.index + 1));
            }
        }

        // Texture numbers only with texture coordinates: without them VRML97 ignores
        // texCoordIndex, and numbers into a uv block that is not written break the mesh.
        const std::span<const int32_t> texCoordIndex = data.texCoordIndex;
        if (data.hasTexCoord && texCoordIndex.empty()) {
            out.put("\tmf\t", face.count);
            for (std::size_t j = face.start; j < end; ++j) out.put(' ', index[j]);
        } else if (data.hasTexCoord && end <= texCoordIndex.size()) {
            out.put("\tmf\t", face.count);
            for (std::size_t j = face.start; j < end; ++j) out.put(' ', texCoordIndex[j]);
        }

        if (writeColors) {
            const std::span<const int32_t> colorIndex = data.colorIndex;
            const bool haveIndex = colorIndex.size() > 0;
            if (data.colorPerVertex) {
                if (!haveIndex || end <= colorIndex.size()) {
                    out.put("\tfc\t", face.count);
                    for (std::size_t j = face.start; j < end; ++j) out.put(' ', haveIndex ? colorIndex[j] : index[j]);
                }
            } else if (!haveIndex || static_cast<std::size_t>(f) < colorIndex.size()) {
                const long long color = haveIndex ? colorIndex[static_cast<std::size_t>(f)] : f;
                out.put("\tfc\t", face.count);
                for (std::size_t j = face.start; j < end; ++j) out.put(' ', color);
            }
        }
        out.put('\n');
        return missing;
    }
};

// The longest line of a face with `corners` corners: three lists of that many numbers with
// their labels and counts, each number up to 21 characters, and the 8 characters an integer
// may write past its end.
constexpr std::size_t faceLineRoom(std::size_t corners) { return 3 * (4 + 21 + 21 * corners) + 1 + 8; }
// Faces up to this many corners are written into claimed room.
constexpr std::size_t kRoomFaceCorners = 8;
static_assert(faceLineRoom(kRoomFaceCorners) <= OutputBuffer::kRoomMax);

}  // namespace

// Face block: one line per kept face.
void SceneWriter::writeFaceBlock(const FaceSetData& data, const FaceFilter& faces, const EdgeTable& edges,
                                 ChunkedBlockWriter& blocks)
{
    const std::size_t faceCount = faces.keptCount();
    if (faceCount > 0) {
        const long long fc = static_cast<long long>(faceCount);
        out_.put("\tsetAttr -s ", fc, " \".fc[0:", fc - 1, "]\" -type \"polyFaces\"\n");
    }
    const FaceLine line{data, edges, data.hasColor && (data.colorPerVertex || options_.forceColorPerVertex)};
    blocks.writeBlock(faces.chunkCount(), [&](OutputBuffer& out, std::string& notes, std::size_t chunk) {
        std::size_t nextCreated = edges.createdBefore(faces.chunkStart(chunk));
        faces.forEachKeptInChunk(data.coordIndex, chunk, [&](int f, const FaceSpan& face) {
            int missing = 0;
            if (face.count <= kRoomFaceCorners) {
                out.withRoom(faceLineRoom(face.count), [&](OutputBuffer::Room& room) { missing = line.write(room, f, face, nextCreated); });
            } else {
                missing = line.write(out, f, face, nextCreated);
            }
            for (; missing > 0; --missing) notes += "Error: edge of face not found!\n";
        });
    });
    out_.text("\t\t;\n");
}

}  // namespace vr2tarn
