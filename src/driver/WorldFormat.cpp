/*
 * Decides from a file's first bytes whether it may be a VRML97 world, giving an empty string for
 * yes and a reason for no. The path version reads up to 256 bytes through zlib and hands them to
 * the text version. There the first matching prefix decides, so the order of the tests matters.
 */
#include "driver/WorldFormat.h"

#include <zlib.h>

#include <algorithm>

namespace vr2tarn {

namespace {
constexpr const char* kOnlyVrml97 = "; only VRML97 worlds (first line \"#VRML V2.0 utf8\") are read";
}  // namespace

std::string foreignFormatOf(const std::string& head)
{
    auto startsWith = [&](const char* prefix) { return head.rfind(prefix, 0) == 0; };
    if (startsWith("#VRML V2.0")) return {};
    if (head.empty()) return std::string("the file is empty") + kOnlyVrml97;
    if (startsWith("#VRML V1.0")) return std::string("VRML 1.0 is not supported") + kOnlyVrml97;
    if (startsWith("#X3D")) return std::string("X3D (classic encoding) is not supported") + kOnlyVrml97;
    // Must come after the two known versions, which share this prefix.
    if (startsWith("#VRML")) {
        std::string text = "\"";
        // With no line break the search gives npos, so 40 caps the quote; "#VRML V3.0 utf8\n" is
        // quoted as its 15 characters.
        text.append(head, 0, std::min<std::size_t>(head.find_first_of("\r\n"), 40));
        text += "\" is not a VRML97 header";
        return text + kOnlyVrml97;
    }
    if (startsWith("<?xml") || startsWith("<X3D") || startsWith("<!DOCTYPE X3D")) {
        if (head.find("X3D") != std::string::npos) return std::string("X3D (XML encoding) is not supported") + kOnlyVrml97;
        return std::string("XML is not a VRML97 world") + kOnlyVrml97;
    }
    if (startsWith("//Tarn ASCII")) return "this is a Tarn scene file, not a VRML97 world";
    return std::string("not a VRML97 world") + kOnlyVrml97;
}

std::string foreignFormat(const std::string& path)
{
    // gzread passes a file that is not gzip through as it is, as the reader does.
    gzFile file = ::gzopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    char buffer[256];
    const int length = ::gzread(file, buffer, sizeof buffer);
    ::gzclose(file);
    // A read error refuses nothing, while a length of 0 is reported as an empty file.
    if (length < 0) return {};
    return foreignFormatOf(std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace vr2tarn
