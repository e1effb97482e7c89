/*
 * Both functions copy their input byte by byte: one swaps bytes and keeps the length, the other
 * puts backslashes in and may lengthen the text.
 */
#include "writer/NameText.h"

namespace vr2tarn {

namespace {

bool isNameByte(unsigned char c)
{
    // Bytes of 128 and up fail every range, so a two-byte UTF-8 letter becomes "__".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string sanitizeName(std::string_view name)
{
    std::string result(name);
    for (char& c : result) {
        if (!isNameByte(static_cast<unsigned char>(c))) c = '_';
    }
    return result;
}

std::string escapeQuotedText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        default: result += c; break;
        }
    }
    return result;
}

}  // namespace vr2tarn
