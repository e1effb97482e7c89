/*
 * Counts the nodes of a scene while its text is being written, so the finished file need not be
 * read again. openCountingStream wraps the target stream; each write passes through
 * SceneNodeCounter::scan and then on to the target. summaryText turns the totals into one line,
 * and the counting stream should be closed or flushed before that, since text still in its buffer
 * has not been counted.
 */
#include "driver/SceneSummary.h"

#include <cstring>

#include <sys/types.h>

namespace vr2tarn {

namespace {

constexpr std::string_view kCreateNode = "createNode ";

// Owned by the stream and freed in closeCounted; the target and the counter are only borrowed and
// must outlive the stream.
struct CountingCookie {
    std::FILE* target;
    SceneNodeCounter* counter;
};

ssize_t writeCounted(void* cookie, const char* data, size_t size)
{
    auto* counting = static_cast<CountingCookie*>(cookie);
    counting->counter->scan(std::string_view(data, size));
    // A short count from the target is passed back, so a failed write shows up on the counting
    // stream too.
    return static_cast<ssize_t>(std::fwrite(data, 1, size, counting->target));
}

int closeCounted(void* cookie)
{
    auto* counting = static_cast<CountingCookie*>(cookie);
    // The target is flushed but left open for its owner.
    const int result = std::fflush(counting->target);
    delete counting;
    return result;
}

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void SceneNodeCounter::scan(std::string_view text)
{
    // The text goes past once: past the first bytes of a line that cannot start a
    // createNode line, the line is skipped to its end with memchr.
    std::size_t at = 0;
    while (at < text.size()) {
        if (!atLineStart_) {
            const void* end = std::memchr(text.data() + at, '\n', text.size() - at);
            // atLineStart_ stays false, so the next piece goes on skipping the same line.
            if (end == nullptr) return;
            at = static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) + 1;
            atLineStart_ = true;
            head_.clear();
            continue;
        }
        const char c = text[at++];
        if (c == '\n') {
            head_.clear();
            continue;
        }
        head_ += c;
        if (head_.size() <= kCreateNode.size()) {
            // "connectAttr" is given up at its second letter, where "co" differs from "cr". head_
            // outlives the call, so a createNode split between two writes is still recognized.
            if (kCreateNode.compare(0, head_.size(), head_) != 0) atLineStart_ = false;
        } else if (c == ' ' || head_.size() > 64) {
            // For "createNode mesh " head_ has 16 characters; less the 11 of the prefix and the
            // closing space, 4 remain: "mesh". The limit of 64 keeps head_ short when no space
            // comes.
            countType(std::string_view(head_).substr(kCreateNode.size(), head_.size() - kCreateNode.size() - 1));
            atLineStart_ = false;
        }
    }
}

void SceneNodeCounter::countType(std::string_view type)
{
    if (type == "transform") ++transforms;
    else if (type == "mesh") ++meshes;
    else if (type == "nurbsCurve") ++curves;
    else if (type == "camera") ++cameras;
    else if (type == "lambert" || type == "phong") ++shaders;
    else if (type.size() > 5 && type.substr(type.size() - 5) == "Light") ++lights;
}

std::FILE* openCountingStream(std::FILE* target, SceneNodeCounter& counter)
{
#if defined(__GLIBC__)
    auto* cookie = new CountingCookie{target, &counter};
    cookie_io_functions_t functions{};
    functions.write = writeCounted;
    functions.close = closeCounted;
    std::FILE* stream = ::fopencookie(cookie, "w", functions);
    // No stream means closeCounted will never run, so the cookie is freed here.
    if (stream == nullptr) delete cookie;
    return stream;
#else
    (void)target;
    (void)counter;
    return nullptr;
#endif
}

std::string summaryText(std::uint64_t nodesRead, const SceneNodeCounter& counter, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    return plural(nodesRead, "node", "nodes") + " read; written: " + plural(counter.transforms, "transform", "transforms") +
           ", " + plural(counter.meshes, "mesh", "meshes") + ", " + plural(counter.curves, "curve", "curves") + ", " +
           plural(counter.cameras, "camera", "cameras") + ", " + plural(counter.lights, "light", "lights") + ", " +
           plural(counter.shaders, "shader", "shaders") + "; " + time;
}

}  // namespace vr2tarn
