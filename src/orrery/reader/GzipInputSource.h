// Transparent reading of gzip-compressed worlds (.wrz, .wrl.gz, or any name): a stream
// is recognised by its first two bytes and inflated chunk by chunk into the scanner's
// buffer, so a compressed world never has to fit in memory as a whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orrery/reader/InputSource.h"

namespace orrery {

// Replays a few bytes already taken from a source, then reads the rest of it.
class PrefixedInputSource final : public InputSource {
public:
    PrefixedInputSource(std::string prefix, std::unique_ptr<InputSource> rest);
    std::size_t read(char* buffer, std::size_t capacity) override;
    bool failed() const override { return rest_->failed(); }

private:
    std::string prefix_;
    std::size_t prefixUsed_ = 0;
    std::unique_ptr<InputSource> rest_;
};

// Inflates a gzip stream (one or more concatenated members). A corrupt or truncated
// stream ends the input where the damage starts, with one error line naming `url`.
class GzipInputSource final : public InputSource {
public:
    GzipInputSource(std::unique_ptr<InputSource> compressed, std::string url);
    ~GzipInputSource() override;
    GzipInputSource(const GzipInputSource&) = delete;
    GzipInputSource& operator=(const GzipInputSource&) = delete;

    std::size_t read(char* buffer, std::size_t capacity) override;
    // A damaged stream has already been reported with its own line; to the reader it is
    // simply the end of the input.
    bool failed() const override { return false; }
    bool damaged() const { return failed_; }

private:
    bool refill();
    void fail(const char* reason);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::unique_ptr<InputSource> compressed_;
    std::string url_;
    std::vector<unsigned char> input_;
    bool inputEnded_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

// True when the bytes begin with the gzip magic number.
bool startsWithGzipMagic(const char* bytes, std::size_t count);

// Looks at the first bytes of `raw`: a gzip stream is returned wrapped in a
// GzipInputSource, anything else unchanged (with the peeked bytes put back).
std::unique_ptr<InputSource> openWorldInput(std::unique_ptr<InputSource> raw, const std::string& url);

}  // namespace orrery
