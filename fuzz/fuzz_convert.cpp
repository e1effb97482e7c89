// The whole conversion of a fuzzed world: the first byte chooses the options, the rest
// is the world file (plain or gzip-compressed). The world is loaded as the program
// loads it, converted into an in-memory scene file, and written back as VRML.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSandbox.h"
#include "driver/ConversionRun.h"
#include "orrery/node/VrmlScene.h"
#include "writer/ConvertOptions.h"
#include "writer/OutputBuffer.h"

using namespace orrery;
using namespace vr2tarn;

namespace {

ConvertOptions optionsFromByte(std::uint8_t bits)
{
    ConvertOptions options;
    options.verbose = bits & 0x01;
    options.showWarnings = bits & 0x02;
    options.forceColorPerVertex = bits & 0x04;
    options.hardEdges = !(bits & 0x08);
    options.fromTarn = bits & 0x10;
    options.useMaterialNames = bits & 0x20;
    options.dumpWorld = bits & 0x40;
    if (bits & 0x80) {
        options.angularUnit = "radian";
        options.angleFactor = 1.0;
    }
    options.inputPath = "input.wrl";
    options.outputPath = "output.ta";
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (FuzzSandbox::install(), true);
    static std::FILE* diagnostics = std::fopen("/dev/null", "w");
    (void)installed;
    if (size == 0) return 0;
    const ConvertOptions options = optionsFromByte(data[0]);

    std::FILE* input = std::fopen("input.wrl", "wb");
    if (input == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, input);
    std::fclose(input);

    VrmlScene scene(options.inputPath.c_str(), nullptr);
    std::string sceneFile;
    {
        OutputBuffer out(sceneFile);
        writeSceneFile(out, options, scene.root(), diagnostics);
        out.flush();
    }
    if (options.dumpWorld) scene.save("test_out.wrl");
    return 0;
}
