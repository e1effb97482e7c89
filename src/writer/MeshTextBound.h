// Upper bounds on the text of one mesh (a face set's blocks) and of one curve (a line set's
// polyline), so that the scene-file budget can stop the run before a mesh or curve that would
// pass it instead of cutting its blocks in the middle. A coarse bound costs nothing: it takes
// the longest text of every value. A measured one looks at the values (one pass, far cheaper
// than formatting them) and is within a few percent of the written size; it is only needed when
// the coarse bound does not fit.
#pragma once
#include <cstdint>
#include <span>

#include "writer/FaceSetData.h"

namespace vr2tarn {

// The face set's vertex, colour, texture, edge and face blocks, as the face-set writer
// writes them (faces it drops included).
std::uint64_t faceSetTextBound(const FaceSetData& data, bool measured);

// One polyline's curve attribute through the points `vertices` name (x y z each in `points`).
std::uint64_t curveTextBound(std::span<const int32_t> vertices, const float* points, bool measured);

}  // namespace vr2tarn
