// Recognises files that are not VRML97 worlds by their first bytes, so that they are
// refused with what they are instead of a parse error at line 1.
#pragma once
#include <string>

namespace vr2tarn {

// Empty when the file may be a VRML97 world (or cannot be opened: the load reports that);
// otherwise why it is refused, such as "VRML 1.0 is not supported; ...". Looks through
// gzip compression as the reader does.
std::string foreignFormat(const std::string& path);

// The same for the first bytes of a file.
std::string foreignFormatOf(const std::string& head);

}  // namespace vr2tarn
