// Byte sources that feed the scanner's input buffer: an open C stream, a text in
// memory, and (later) compressed streams. The scanner only ever asks for "up to n
// more bytes", so every source is read the same way, in large chunks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace orrery {

class InputSource {
public:
    virtual ~InputSource() = default;

    // Copies up to `capacity` bytes into `buffer` and returns how many were copied;
    // 0 means the source is exhausted (or failed, see failed()).
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
    // True when the last read stopped because of an error rather than the end.
    virtual bool failed() const { return false; }
};

// Reads an open C stream. The stream is not closed here: its owner (a Doc) does that.
class FileInputSource final : public InputSource {
public:
    explicit FileInputSource(std::FILE* file) : file_(file) {}
    std::size_t read(char* buffer, std::size_t capacity) override;
    bool failed() const override;

private:
    std::FILE* file_;
};

// Reads a text held in memory, up to its first NUL byte. The text is not copied and
// must stay alive while it is being scanned.
class TextInputSource final : public InputSource {
public:
    explicit TextInputSource(std::string_view text);
    std::size_t read(char* buffer, std::size_t capacity) override;

private:
    std::string_view rest_;
};

}  // namespace orrery
