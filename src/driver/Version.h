// The one version of the program: the scene files' "Created by" line, the usage texts and
// --version all print it. It matches the project version in CMakeLists.txt (a test checks).
#pragma once

namespace vr2tarn {

inline constexpr const char* kProgramVersion = "3.0";

}  // namespace vr2tarn
