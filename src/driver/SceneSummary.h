// The closing line of a verbose run: what was read and what the scene file received.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vr2tarn {

// Counts the scene file's nodes by kind as the text goes past: each "createNode TYPE" at
// the start of a line. Works on the text in pieces of any size.
class SceneNodeCounter {
public:
    void scan(std::string_view text);

    std::uint64_t transforms = 0, meshes = 0, curves = 0, cameras = 0, lights = 0, shaders = 0;

private:
    void countType(std::string_view type);

    bool atLineStart_ = true;
    std::string head_;  // the start of the current line, while it may still be "createNode TYPE"
};

// A C stream that writes through to `target` and lets `counter` see every byte on the way;
// null when the platform cannot make one (the caller then writes to `target` unseen).
// Closing it flushes into `target`, which stays open.
std::FILE* openCountingStream(std::FILE* target, SceneNodeCounter& counter);

// "12,345 nodes read; written: 3 transforms, ..., 0.25 s".
std::string summaryText(std::uint64_t nodesRead, const SceneNodeCounter& counter, double seconds);

}  // namespace vr2tarn
