// IndexedLineSet to curves: under the Shape's transform, one open degree-1 nurbsCurve per
// polyline of coordIndex (polylines end at -1), through the polyline's points in the Shape's
// own coordinates. Index values outside the point list are skipped (one message per line
// set), and a polyline left with fewer than two points makes no curve.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeILineSet.h"
#include "writer/FieldArrays.h"
#include "writer/MeshTextBound.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// The polylines of a line set as runs of valid vertex numbers.
struct Polylines {
    std::vector<int32_t> vertices;      // every polyline's vertex numbers, one after the other
    std::vector<std::size_t> ends;      // where each polyline ends in `vertices`
    std::size_t skippedIndices = 0;     // index values that name no point
    std::size_t indexCount = 0;         // index values other than the -1 separators
};

Polylines splitPolylines(std::span<const int32_t> coordIndex, std::size_t pointCount)
{
    Polylines lines;
    std::size_t start = 0;
    auto close = [&] {
        if (lines.vertices.size() - start >= 2) lines.ends.push_back(lines.vertices.size());
        else lines.vertices.resize(start);
        start = lines.vertices.size();
    };
    for (int32_t value : coordIndex) {
        if (value == -1) {
            close();
            continue;
        }
        ++lines.indexCount;
        if (value < 0 || static_cast<std::size_t>(value) >= pointCount) {
            ++lines.skippedIndices;
        } else {
            lines.vertices.push_back(value);
        }
    }
    close();
    return lines;
}

// The curve attribute of a polyline: degree 1, n-1 spans, open, knots 0 .. n-1, the points.
void writeCurveShape(OutputBuffer& out, std::span<const int32_t> vertices, const float* points)
{
    const std::size_t n = vertices.size();
    out.put("\tsetAttr \".cc\" -type \"nurbsCurve\"\n\t\t1 ", n - 1, " 0 no 3\n\t\t", n);
    for (std::size_t k = 0; k < n; ++k) out.put(' ', k);
    out.put("\n\t\t", n, '\n');
    for (int32_t v : vertices) {
        const float* p = points + 3 * static_cast<std::size_t>(v);
        out.put("\t\t", p[0], ' ', p[1], ' ', p[2], '\n');
    }
    out.text("\t\t;\n");
}

}  // namespace

// Worded like the face sets' dropped-face line.
void SceneWriter::reportSkippedIndices(const VrmlNodeILineSet& lineSet, const std::string& shapeName,
                                       std::size_t skipped, std::size_t indexCount, std::size_t pointCount,
                                       bool written)
{
    if (skipped == 0) return;
    std::string line = "Error: line set";
    const std::string name = lineSet.hasName() ? std::string(lineSet.name()) : shapeName;
    if (!name.empty()) line.append(1, ' ').append(name);
    if (written) line.append(" of curves ").append(currentMeshPath_);
    line += ": " + std::to_string(skipped) + " of " + std::to_string(indexCount) +
            " coordIndex values skipped, they name vertices outside the " + std::to_string(pointCount) + " points\n";
    diag(line);
}

void SceneWriter::convertLineSet(VrmlNodeILineSet& lineSet, VrmlNode* shape, const std::string& shapeName,
                                 const std::string& parentName, const std::string& parentPath)
{
    logNode(&lineSet, "Index Line Set");
    if (verbose()) diag("\n");
    VrmlNode* coordNode = lineSet.getCoord();
    VrmlNodeCoordinate* coordinate = coordNode != nullptr ? coordNode->asCoordinate() : nullptr;
    const std::span<const float> points =
        coordinate != nullptr ? scalarsOf(coordinate->getPoint()) : std::span<const float>();
    const Polylines lines = splitPolylines(scalarsOf(lineSet.getCoordIndex()), points.size() / 3);

    if (lineSet.colorNode() != nullptr && options_.showWarnings && !warnedLineSetColors_) {
        diag("Sorry, IndexedLineSet colours are not carried\n");
        warnedLineSetColors_ = true;
    }
    if (lines.ends.empty()) {
        reportSkippedIndices(lineSet, shapeName, lines.skippedIndices, lines.indexCount, points.size() / 3, false);
        return;
    }

    writeShapeTransform(shape, shapeName, parentName, parentPath);
    reportSkippedIndices(lineSet, shapeName, lines.skippedIndices, lines.indexCount, points.size() / 3, true);
    std::size_t start = 0;
    for (std::size_t c = 0; c < lines.ends.size(); ++c) {
        int curveId = NameRegistry::kNoParent;
        const std::string name =
            c == 0 ? currentMeshName_
                   : names_.claimChild(currentMeshTransformId_, currentMeshName_ + "_" + std::to_string(c), curveId);
        const std::span<const int32_t> vertices(lines.vertices.data() + start, lines.ends[c] - start);
        // Each curve is written whole or not at all: one that would pass the scene-file
        // budget stops the run before it.
        const std::size_t createLine = 32 + name.size() + currentMeshTransform_.size();
        if (!admitText([&](bool measured) { return curveTextBound(vertices, points.data(), measured) + createLine; }))
            return;
        out_.put("createNode nurbsCurve -n \"", name, "\" -p \"", currentMeshTransform_, "\";\n");
        writeCurveShape(out_, vertices, points.data());
        start = lines.ends[c];
    }
}

}  // namespace vr2tarn
