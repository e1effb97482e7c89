#include "driver/ConversionRun.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "driver/CommandLine.h"
#include "driver/LeakChecking.h"
#include "driver/Preamble.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/OutputFile.h"
#include "orrery/node/VrmlScene.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

bool writeSceneFile(OutputBuffer& out, const ConvertOptions& options, VrmlNodeGroup* root, std::FILE* diagnostics) {
    out.text(preambleText(options.outputPath, options, std::time(nullptr)));
    // The root gets its name on the node itself, outside any name scope, so that the
    // -d dump shows it too.
    if (root->name()[0] == '\0') root->setName("root", nullptr);
    out.put("createNode transform -n \"", root->name(), "\";\n\n");
    SceneWriter writer(out, options, diagnostics);
    // Animations are found through the scene's TimeSensors (the traversal never meets them)
    // before the walk, so that each target's curves go out with the target.
    if (VrmlScene* scene = root->scene()) writer.setAnimations(findAnimationChains(scene->timeSensors()));
    writer.convertChildren(root, "");
    out.text(closingText());
    return !writer.budgetReached();
}

namespace {

// Writes the scene file whole (see OutputFile); false when it cannot be created or
// written, or when a budget cut the conversion short (that part is kept).
bool writeSceneFile(const ConvertOptions& options, VrmlNodeGroup* root) {
    OutputFile file;
    if (!file.open(options.outputPath)) {
        std::fprintf(stderr, "vr2tarn: Could not create output file %s: %s\n", options.outputPath.c_str(),
                     file.errorText().c_str());
        return false;
    }
    bool complete = true;
    int writeError = 0;
    {
        OutputBuffer out(file.stream());
        complete = writeSceneFile(out, options, root);
        out.flush();
        writeError = out.writeError();
    }
    if (!file.commit(writeError)) {
        std::fprintf(stderr, "vr2tarn: Could not write output file %s: %s\n", options.outputPath.c_str(),
                     file.errorText().c_str());
        return false;
    }
    return complete;
}

}  // namespace

int runConversion(int argc, const char* const* argv) {
    CommandLine commandLine = parseCommandLine(argc, argv, std::cerr);
    if (commandLine.showUsage) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    const ConvertOptions& options = commandLine.options;
    int status = 0;

    auto scene = std::make_unique<VrmlScene>(options.inputPath.c_str(), nullptr);
    if (!scene->loadSucceeded()) status = 1;           // "Couldn't load" was reported by the scene
    if (scene->loadBudget().exhausted()) status = 1;  // reported when it ran out

    VrmlNodeGroup* root = scene->root();
    if (options.verbose) std::cerr << "root" << root->name() << "\n" << std::flush;

    if (!writeSceneFile(options, root)) status = 1;

    if (options.dumpWorld && !scene->save("test_out.wrl")) status = 1;
    leaveToProcessEnd(std::move(scene));  // the run ends here
    return status;
}

}  // namespace vr2tarn
