/*
 * Builds the fixed text around a scene as plain strings, leaving the writing to the caller. The
 * head creates the light linker that the closing line connects by name, so the head must come
 * first in the file.
 */
#include "driver/Preamble.h"

#include "orrery/OrreryVersion.h"

namespace vr2tarn {

namespace {
// Used in both the title comment and the requires line, which therefore agree.
constexpr const char* kSceneFormatVersion = "7.0";
constexpr const char* kProgramVersion = ORRERY_VERSION_STRING;
}  // namespace

std::string preambleText(const std::string& fileName, const ConvertOptions& options, std::time_t now) {
    // ctime's form ends with its own line feed, so the date line is followed by an empty line.
    char date[64] = "\n";
    // If the local time can't be had, date keeps its lone line feed, and the layout of the lines
    // stays the same.
    if (const std::tm* local = std::localtime(&now)) std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", local);

    std::string text;
    text += std::string("//Tarn ASCII ") + kSceneFormatVersion + " scene\n";
    text += "//Name: " + fileName + "\n";
    text += std::string("//Created by vr2tarn Version ") + kProgramVersion + "\n";
    text += std::string("//Last modified: ") + date + "\n";
    text += std::string("requires tarn \"") + kSceneFormatVersion + "\";\n";
    text += "currentUnit -l " + options.linearUnit + " -a " + options.angularUnit + " -t " + options.timeUnit + ";\n";
    text += "\n";
    text += "createNode lightLinker -n \"lightLinker1\";\n";
    text += "connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[0].llnk\";\n";
    text += "connectAttr \":initialShadingGroup.msg\" \"lightLinker1.lnk[0].olnk\";\n";
    text += "connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[1].llnk\";\n";
    text += "connectAttr \":initialParticleSE.msg\" \"lightLinker1.lnk[1].olnk\";\n";
    text += "\n";
    return text;
}

// The node name must match the one created in preambleText.
std::string closingText() { return "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n"; }

}  // namespace vr2tarn
