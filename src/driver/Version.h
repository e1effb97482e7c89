// The one version of the program: the scene files' "Created by" line, the usage texts and
// --version all print it. It is the project version CMake gives the library.
#pragma once

#include "orrery/OrreryVersion.h"

namespace vr2tarn {

inline constexpr const char* kProgramVersion = ORRERY_VERSION_STRING;

}  // namespace vr2tarn
