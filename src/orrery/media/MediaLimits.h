// Limits shared by the media readers. Image and sound files are untrusted input: a
// few header bytes can ask for gigabytes, so every decoded result is bounded.
#pragma once

#include <cstddef>

#include "orrery/node/Limits.h"

namespace orrery {

using limits::kMaxMediaBytes;

}  // namespace orrery
