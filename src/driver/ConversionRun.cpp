#include "driver/ConversionRun.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "driver/CommandLine.h"
#include "driver/Preamble.h"

namespace {

void writeText(std::FILE* file, const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); }

}  // namespace

int runConversion(int argc, const char* const* argv) {
    CommandLine commandLine = parseCommandLine(argc, argv, std::cerr);
    if (commandLine.showUsage) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    const ConvertOptions& options = commandLine.options;
    int status = 0;

    std::string rootName;  // the world's root Group has no name until it is written
    if (options.verbose) std::cerr << "root" << rootName << "\n";

    std::FILE* output = std::fopen(options.outputPath.c_str(), "wb");
    if (output == nullptr) {
        std::perror("vr2tarn: Could not create output file ");
        status = 1;
    } else {
        writeText(output, preambleText(options.outputPath, options, std::time(nullptr)));
        if (rootName.empty()) rootName = "root";
        writeText(output, "createNode transform -n \"" + rootName + "\";\n\n");
        writeText(output, closingText());
        if (std::fclose(output) != 0) status = 1;
    }
    return status;
}
