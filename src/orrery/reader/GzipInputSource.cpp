/*
 * Picks a byte source by peeking at two bytes, puts them back in front of the rest, and adds an
 * inflating source on top when they match the gzip signature. Each read gives zlib the caller's
 * buffer as output and refills a fixed input chunk once zlib has consumed it. The zlib state
 * carries unread input from one read to the next. Once the stream ends or breaks, later reads
 * return 0.
 */
#include "orrery/reader/GzipInputSource.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "orrery/node/Diagnostics.h"
#include "orrery/node/System.h"

namespace orrery {

namespace {
constexpr std::size_t kCompressedChunk = 256 * 1024;
constexpr unsigned char kGzipMagic0 = 0x1f;
constexpr unsigned char kGzipMagic1 = 0x8b;
}  // namespace

bool startsWithGzipMagic(const char* bytes, std::size_t count) {
    return count >= 2 && static_cast<unsigned char>(bytes[0]) == kGzipMagic0 &&
           static_cast<unsigned char>(bytes[1]) == kGzipMagic1;
}

PrefixedInputSource::PrefixedInputSource(std::string prefix, std::unique_ptr<InputSource> rest)
    : prefix_(std::move(prefix)), rest_(std::move(rest)) {}

std::size_t PrefixedInputSource::read(char* buffer, std::size_t capacity) {
    // The prefix is drained first: with 2 bytes left and a large capacity this returns just 2, a
    // short count that does not mean the end.
    if (prefixUsed_ < prefix_.size()) {
        const std::size_t count = std::min(capacity, prefix_.size() - prefixUsed_);
        std::memcpy(buffer, prefix_.data() + prefixUsed_, count);
        prefixUsed_ += count;
        return count;
    }
    return rest_->read(buffer, capacity);
}

struct GzipInputSource::Stream {
    z_stream z{};
    bool initialised = false;
};

GzipInputSource::GzipInputSource(std::unique_ptr<InputSource> compressed, std::string url)
    : stream_(std::make_unique<Stream>()), compressed_(std::move(compressed)), url_(std::move(url)) {
    input_.resize(kCompressedChunk);
    // 16 + MAX_WBITS: accept only the gzip wrapper, with its header and CRC checks.
    if (inflateInit2(&stream_->z, 16 + MAX_WBITS) == Z_OK) {
        stream_->initialised = true;
    } else {
        fail("cannot initialise the decompressor");
    }
}

GzipInputSource::~GzipInputSource() {
    if (stream_->initialised) inflateEnd(&stream_->z);
}

// Setting finished_ as well makes later reads return 0 at once, so the error is reported a single
// time.
void GzipInputSource::fail(const char* reason) {
    failed_ = true;
    finished_ = true;
    systemServices->error("Error: could not decompress '%s': %s\n", url_.c_str(), reason ? reason : "unknown error");
    // The world ends where the damage starts: what came before is kept, the rest is lost.
    if (DiagnosticLog* log = DiagnosticLog::inForce()) log->markIncomplete();
}

bool GzipInputSource::refill() {
    if (inputEnded_) return false;
    const std::size_t count = compressed_->read(reinterpret_cast<char*>(input_.data()), input_.size());
    if (count == 0) {
        inputEnded_ = true;
        return false;
    }
    stream_->z.next_in = input_.data();
    stream_->z.avail_in = static_cast<uInt>(count);
    return true;
}

std::size_t GzipInputSource::read(char* buffer, std::size_t capacity) {
    if (finished_ || capacity == 0) return 0;
    z_stream& z = stream_->z;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    // zlib counts output in an unsigned int, so one call offers at most 1 GiB; later reads fill
    // the rest.
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, 1u << 30));
    const uInt wanted = z.avail_out;

    // Repeats until at least one byte comes out, because returning 0 would tell the caller that
    // the input has ended, and a gzip header alone produces no output.
    while (z.avail_out == wanted) {
        if (z.avail_in == 0 && !refill()) {
            fail("unexpected end of file");
            break;
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            // Another member may follow; anything else after a complete member is ignored.
            if (z.avail_in == 0) refill();
            if (z.avail_in >= 1 && z.next_in[0] == kGzipMagic0) {
                // The reset keeps next_in and avail_in, so the next member starts where the last
                // one stopped.
                inflateReset(&z);
                continue;
            }
            finished_ = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            fail(z.msg ? z.msg : zError(result));
            break;
        }
    }
    return wanted - z.avail_out;
}

std::unique_ptr<InputSource> openWorldInput(std::unique_ptr<InputSource> raw, const std::string& url) {
    char head[2];
    std::size_t got = 0;
    // A source may deliver one byte at a time. Input shorter than two bytes is never taken for
    // gzip.
    while (got < sizeof head) {
        const std::size_t count = raw->read(head + got, sizeof head - got);
        if (count == 0) break;
        got += count;
    }
    const bool compressed = startsWithGzipMagic(head, got);
    auto replayed = std::make_unique<PrefixedInputSource>(std::string(head, got), std::move(raw));
    if (compressed) return std::make_unique<GzipInputSource>(std::move(replayed), url);
    return replayed;
}

}  // namespace orrery
