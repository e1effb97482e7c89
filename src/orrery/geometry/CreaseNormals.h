// The normals VRML97 computes for a generated mesh that has none of its own, as far as they
// decide hard edges: a face's corner at vertex v gets the sum of the unit normals of the faces
// around v that meet this face at less than the crease angle (the face itself always counts).
// Two faces across an edge then see equal normals exactly when they are shaded smoothly into
// each other there, and the face-set writer marks the other edges hard.
#pragma once
#include "orrery/geometry/GeneratedMesh.h"

namespace orrery {

// Fills mesh.normals and mesh.normalIndex from its points and faces:
// - crease angle 0 or less: one normal per face (normalPerVertex FALSE);
// - crease angle of pi or more: nothing (every edge smooth);
// - otherwise one normal per face corner, summed in face order so that equal sets of faces
//   give bit-equal normals.
// A face without area has the zero normal and joins no other face's sum.
void addCreaseNormals(GeneratedMesh& mesh, float creaseAngle);

}  // namespace orrery
