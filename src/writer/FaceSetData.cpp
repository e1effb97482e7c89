/*
 * Rewrites a mesh's faces without repeated neighbouring corners and, on request, in reverse. One
 * pass over coordIndex picks the corner positions each face keeps, and those same positions select
 * entries from the texture, colour and normal lists, so all stay aligned. The result borrows the
 * rewritten lists, which must outlive it.
 */
#include "writer/FaceSetData.h"

#include <algorithm>
#include <cstddef>

namespace vr2tarn {

namespace {

// A per-corner list being rewritten: it follows coordIndex until a face it does not cover.
struct CornerList {
    std::span<const int32_t> source;
    std::vector<int32_t>& target;
    bool perCorner;
    bool open;

    CornerList(std::span<const int32_t> list, std::vector<int32_t>& out, bool followsCorners)
        : source(list), target(out), perCorner(followsCorners && !list.empty()), open(perCorner)
    {
        if (!perCorner) target.assign(list.begin(), list.end());
    }

    void addFace(const std::vector<std::size_t>& corners, std::size_t end, bool separator)
    {
        if (!open) return;
        // `end` is one past the last corner, so a list of 3 entries still covers a first face at
        // positions 0 to 2.
        if (end > source.size()) {
            open = false;
            // An empty list would mean "numbered like the vertices"; keep it a list.
            if (target.empty()) target.push_back(source[0]);
            return;
        }
        for (std::size_t j : corners) target.push_back(source[j]);
        if (separator) {
            if (end < source.size()) {
                target.push_back(source[end]);
            } else {
                open = false;
            }
        }
    }
};

}  // namespace

FaceSetData rewriteFaces(const FaceSetData& data, bool reverse, RewrittenFaceLists& lists)
{
    const std::span<const int32_t> index = data.coordIndex;
    // Cleared before `index` is read, so `data` must not borrow from `lists`.
    lists.coordIndex.clear();
    lists.coordIndex.reserve(index.size());
    CornerList texCoords(data.texCoordIndex, lists.texCoordIndex, true);
    CornerList colors(data.colorIndex, lists.colorIndex, data.colorPerVertex);
    CornerList normals(data.normalIndex, lists.normalIndex, data.normalPerVertex);

    std::vector<std::size_t> corners;
    std::size_t start = 0;
    while (start < index.size()) {
        std::size_t end = start;
        corners.clear();
        // Positions are collected but vertex numbers compared: 4 4 5 6 4 leaves positions 0, 2 and
        // 3, the closing 4 being popped afterwards.
        for (; end < index.size() && index[end] != -1; ++end)
            if (corners.empty() || index[corners.back()] != index[end]) corners.push_back(end);
        while (corners.size() > 1 && index[corners.back()] == index[corners.front()]) corners.pop_back();
        if (reverse) std::reverse(corners.begin(), corners.end());
        const bool separator = end < index.size();
        for (std::size_t j : corners) lists.coordIndex.push_back(index[j]);
        // Written even after a face without corners, so later faces keep their numbers.
        if (separator) lists.coordIndex.push_back(-1);
        texCoords.addFace(corners, end, separator);
        colors.addFace(corners, end, separator);
        normals.addFace(corners, end, separator);
        start = end + 1;
    }

    // Copies the views and settings; points, normals and colours stay borrowed from the input's
    // owner.
    FaceSetData rewritten = data;
    rewritten.coordIndex = lists.coordIndex;
    rewritten.texCoordIndex = lists.texCoordIndex;
    rewritten.colorIndex = lists.colorIndex;
    rewritten.normalIndex = lists.normalIndex;
    return rewritten;
}

}  // namespace vr2tarn
