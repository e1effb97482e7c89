// The whole run of the program: options, world loading, scene file, optional VRML dump,
// and in the modern form batches of worlds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "writer/ConvertOptions.h"

namespace orrery {
class VrmlNodeGroup;
}  // namespace orrery

namespace vr2tarn {
using namespace orrery;

class OutputBuffer;

// Returns the process exit status: 0 when every world was converted whole (and for the
// usage text, help and version); 1 when a world was converted with loss (a parse error, a
// budget, a missing file it refers to), could not be loaded, or a file could not be
// written; 2 for a usage error (nothing is read or written then).
int runConversion(int argc, const char* const* argv);

// Writes the whole scene file for a loaded world into `out`: preamble, root transform,
// the converted scene graph and the closing line. Gives the root the name "root" when
// it has none. Writer messages go to `diagnostics`. False when a budget stopped the
// conversion (the file is still complete up to there and closed properly).
// `missingImages`, when given, receives the texture images that could not be found.
bool writeSceneFile(OutputBuffer& out, const ConvertOptions& options, VrmlNodeGroup* root,
                    std::FILE* diagnostics = stderr, std::vector<std::string>* missingImages = nullptr);

// The scene file the modern form writes for `input` when -o does not name one: the input's
// name with .ta in place of its extension (.wrl, .wrz, .vrml, with or without .gz), in
// `outDir` when it is not empty; "-" (standard output) for the input "-".
std::string sceneFileFor(const std::string& input, const std::string& outDir);

}  // namespace vr2tarn
