// A strict structural checker for Tarn ASCII scene files as vr2tarn writes them: every
// command complete, every name it refers to created before and naming one node, no name
// created twice in its namespace or beginning with a digit, every mesh's edges, faces,
// uv and colour indices inside their blocks, light-link slots contiguous, every animation
// curve keyed in increasing time and driving attributes that suit it, nothing after the
// closing line. Cameras and lights stand under transforms, carry only their own
// attributes in their own forms, and every light is on the light list and its transform in
// the default light set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SceneFileViolation {
    int line;             // 1-based line number where the fault shows
    std::string message;
    // True for a mesh reference that the VRML input itself leaves dangling and that the
    // converter writes as the input says: uv or colour numbers beyond (or without) the lists
    // the input gives. (Edges to missing vertices are always faults: the package rejects the
    // whole mesh.)
    bool fromInput = false;
};

std::vector<SceneFileViolation> checkSceneFile(std::string_view text);
