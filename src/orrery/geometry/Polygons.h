// The polygons of each geometry node, by VRML97's rules (see PolygonMesh). Sizes and
// positions are in the node's own coordinate system.
#pragma once
#include <optional>

#include "orrery/geometry/PolygonMesh.h"

namespace orrery {

class VrmlNode;
class VrmlNodeBox;
class VrmlNodeCone;
class VrmlNodeCylinder;
class VrmlNodeElevationGrid;
class VrmlNodeExtrusion;
class VrmlNodeIFaceSet;
class VrmlNodeSphere;

// How finely the round primitives are cut: kRoundSegments segments around the axis, a
// sphere kSphereBands bands from pole to pole.
constexpr int kRoundSegments = 24;
constexpr int kSphereBands = 12;

// The polygons of any geometry node; nothing for a node that has no surface (a line or point
// set, a node of another kind, an ElevationGrid or Extrusion with nothing to build).
std::optional<PolygonMesh> polygonsOf(const VrmlNode& geometry);

// One entry point per surface node. Faces that name points the node does not have, and faces
// with fewer than three distinct corners, are left out.
PolygonMesh polygonsOf(const VrmlNodeIFaceSet& faceSet);
PolygonMesh polygonsOf(const VrmlNodeElevationGrid& grid);
PolygonMesh polygonsOf(const VrmlNodeExtrusion& extrusion);
PolygonMesh polygonsOf(const VrmlNodeBox& box);
PolygonMesh polygonsOf(const VrmlNodeSphere& sphere);
PolygonMesh polygonsOf(const VrmlNodeCone& cone);
PolygonMesh polygonsOf(const VrmlNodeCylinder& cylinder);

}  // namespace orrery
