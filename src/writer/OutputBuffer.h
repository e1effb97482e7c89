// The one buffered writer through which the whole scene file goes: text is formatted straight
// into a large buffer that is handed to the file in blocks. Numbers are formatted without
// locale or allocation; a double comes out exactly as "%f" would print it.
#pragma once
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "writer/FixedDecimal.h"
#include "writer/IntegerText.h"


namespace vr2tarn {

class OutputBuffer {
public:
    // Writes to an open file; the caller keeps owning (and closes) it.
    explicit OutputBuffer(std::FILE* file, std::size_t capacity = kDefaultCapacity);
    // Appends to a string (used by tests and by in-memory conversions).
    explicit OutputBuffer(std::string& target, std::size_t capacity = kDefaultCapacity);
    // Counts the bytes and discards them.
    OutputBuffer();
    // Keeps everything written in memory, growing as needed, until clearHeld(): for text that
    // is formatted ahead on another thread and appended to the scene file later.
    struct InMemory {};
    OutputBuffer(InMemory, std::size_t capacity);
    ~OutputBuffer();

    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void text(std::string_view text)
    {
        // Most texts are short literals that fit: one copy of a length known where inlined.
        if (text.size() <= static_cast<std::size_t>(end_ - pos_)) {
            std::memcpy(pos_, text.data(), text.size());
            pos_ += text.size();
            return;
        }
        longText(text);
    }
    void character(char c)
    {
        if (pos_ == end_) drain();
        *pos_++ = c;
    }
    void integer(long long value)
    {
        reserve(24);
        pos_ = formatInteger(pos_, value);
    }
    // "%f" of the value: six decimals, '.' as separator.
    void fixed(double value)
    {
        reserve(kFixedTextMax);
        pos_ = formatFixed(pos_, value);
    }

    void fixed(float value)
    {
        reserve(kFixedTextMax);
        pos_ = formatFixed(pos_, value);
    }

    // Writes each argument in turn: texts and characters as they are, integers in decimal,
    // floating-point values as "%f".
    template <typename... Args>
    void put(const Args&... args)
    {
        (putOne(args), ...);
    }

    // Room claimed ahead in the buffer: texts, characters and integers go in without a check
    // each, for lines whose longest form is known to fit.
    class Room {
    public:
        explicit Room(char* pos) : pos_(pos) {}
        template <typename... Args>
        void put(const Args&... args)
        {
            (putOne(args), ...);
        }
        char* end() const { return pos_; }

    private:
        void putOne(std::string_view s)
        {
            std::memcpy(pos_, s.data(), s.size());
            pos_ += s.size();
        }
        void putOne(char c) { *pos_++ = c; }
        void putOne(float value) { pos_ = formatFixed(pos_, value); }
        template <typename T>
            requires(std::integral<T> && !std::same_as<T, char> && !std::same_as<T, bool>)
        void putOne(T value)
        {
            pos_ = formatInteger(pos_, static_cast<long long>(value));
        }
        char* pos_;
    };
    // The most a Room may be asked for: every buffer has at least this much.
    static constexpr std::size_t kRoomMax = 2 * kFixedTextMax;
    // Calls write(room) with at least `size` (at most kRoomMax) characters of room; an integer
    // needs 20 of them and 8 more behind the last one, a float kFloatTextMax.
    template <typename Write>
    void withRoom(std::size_t size, Write&& write)
    {
        reserve(size);
        Room room(pos_);
        write(room);
        pos_ = room.end();
    }

    // Hands everything buffered so far to the destination.
    void flush();
    // An in-memory buffer's text, and dropping it (the memory stays for the next text).
    std::string_view held() const { return {buffer_.get(), static_cast<std::size_t>(pos_ - buffer_.get())}; }
    void clearHeld() { pos_ = buffer_.get(); }
    // True once a write to the file has failed (disk full, closed pipe, ...).
    bool failed() const { return failed_; }
    // The errno value of the first failed write (0 when none failed).
    int writeError() const { return writeError_; }
    // Number of bytes written through this buffer so far (flushed or not).
    unsigned long long bytesWritten() const { return flushedBytes_ + static_cast<std::size_t>(pos_ - buffer_.get()); }
    // A size the text should not pass (a budget): long writers look at pastLimit() between
    // pieces and stop. Nothing is cut here; the buffer only answers the question.
    void setByteLimit(unsigned long long limit) { byteLimit_ = limit; }
    unsigned long long byteLimit() const { return byteLimit_; }
    bool pastLimit() const { return bytesWritten() > byteLimit_; }

private:
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

    void reserve(std::size_t room)
    {
        if (static_cast<std::size_t>(end_ - pos_) < room) drain();
    }
    void allocate(std::size_t capacity);
    void drain();
    void longText(std::string_view text);
    void fail();

    void putOne(std::string_view s) { text(s); }
    void putOne(const std::string& s) { text(s); }
    void putOne(const char* s) { text(s); }
    void putOne(char c) { character(c); }
    template <typename T>
        requires(std::integral<T> && !std::same_as<T, char> && !std::same_as<T, bool>)
    void putOne(T value)
    {
        integer(static_cast<long long>(value));
    }
    void putOne(float value) { fixed(value); }
    template <typename T>
        requires(std::floating_point<T> && !std::same_as<T, float>)
    void putOne(T value)
    {
        fixed(static_cast<double>(value));
    }

    // Left uninitialised: only the part written to is ever touched, so a small scene file
    // neither clears nor faults in the whole megabyte.
    std::unique_ptr<char[]> buffer_;
    char* pos_ = nullptr;
    char* end_ = nullptr;
    std::FILE* file_ = nullptr;
    std::string* target_ = nullptr;
    unsigned long long flushedBytes_ = 0;
    unsigned long long byteLimit_ = ~0ULL;
    bool inMemory_ = false;
    bool failed_ = false;
    int writeError_ = 0;
};

}  // namespace vr2tarn
