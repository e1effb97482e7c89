// Limits shared by the media readers. Image and sound files are untrusted input: a
// few header bytes can ask for gigabytes, so every decoded result is bounded.
#pragma once

#include <cstddef>

// Most bytes one decoded image (all frames together) or one sound's samples may use.
inline constexpr std::size_t kMaxMediaBytes = std::size_t{256} << 20;
