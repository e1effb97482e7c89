#include "driver/ConversionRun.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "driver/CommandLine.h"
#include "driver/Preamble.h"
#include "vrml/node/VrmlNodeGroup.h"
#include "vrml/reader/VrmlScene.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

void writeSceneFile(OutputBuffer& out, const ConvertOptions& options, VrmlNodeGroup* root, std::FILE* diagnostics) {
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
}

namespace {

// Writes the scene file; false when it cannot be created or written.
bool writeSceneFile(const ConvertOptions& options, VrmlNodeGroup* root) {
    std::FILE* file = std::fopen(options.outputPath.c_str(), "wb");
    if (file == nullptr) {
        std::perror("vr2tarn: Could not create output file ");
        return false;
    }
    bool written = true;
    {
        OutputBuffer out(file);
        writeSceneFile(out, options, root);
        out.flush();
        written = !out.failed();
    }
    if (std::fclose(file) != 0) written = false;
    if (!written) std::perror("vr2tarn: Could not write output file ");
    return written;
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

    VrmlScene scene(options.inputPath.c_str(), nullptr);
    if (!scene.loadSucceeded()) status = 1;  // "Couldn't load" was reported by the scene

    VrmlNodeGroup* root = scene.root();
    if (options.verbose) std::cerr << "root" << root->name() << "\n" << std::flush;

    if (!writeSceneFile(options, root)) status = 1;

    if (options.dumpWorld) scene.save("test_out.wrl");
    return status;
}
