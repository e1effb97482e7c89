// The whole run of the program: options, world loading, scene file, optional VRML dump.
#pragma once

#include <cstdio>

#include "writer/ConvertOptions.h"

namespace orrery {
class VrmlNodeGroup;
}  // namespace orrery

namespace vr2tarn {
using namespace orrery;

class OutputBuffer;

// Returns the process exit status: 0 for a normal run (reported and recovered input
// errors included) and for the usage text; 1 when the world could not be loaded, an
// output file could not be written, or a budget (see orrery/node/Limits.h) cut the run short.
int runConversion(int argc, const char* const* argv);

// Writes the whole scene file for a loaded world into `out`: preamble, root transform,
// the converted scene graph and the closing line. Gives the root the name "root" when
// it has none. Writer messages go to `diagnostics`. False when a budget stopped the
// conversion (the file is still complete up to there and closed properly).
bool writeSceneFile(OutputBuffer& out, const ConvertOptions& options, VrmlNodeGroup* root,
                    std::FILE* diagnostics = stderr);

}  // namespace vr2tarn
