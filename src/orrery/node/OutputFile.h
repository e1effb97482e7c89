// An output file that appears whole or not at all. A regular file (or a path that does
// not exist yet) is written to a temporary file in the same folder and renamed into place
// only by `commit`, so that a failed run leaves an earlier file of that name untouched and
// two runs writing the same name each leave one whole file. Any other target (/dev/null,
// /dev/stdout, a pipe) is written directly and never replaced.
#pragma once

#include <cstdint>
#include <cstdio>
#include <streambuf>
#include <string>
#include <vector>

namespace orrery {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Discards an uncommitted temporary file.
    ~OutputFile();

    // Opens the target for writing; false with `errorText` set when it cannot be.
    bool open(const std::string& path);
    std::FILE* stream() const { return stream_; }
    // Flushes, closes and (for a temporary file) renames into place; false with
    // `errorText` set when any of it fails, or when `writeError` (an errno value) says an
    // earlier write did (the temporary file is then removed and the target left as it was).
    bool commit(int writeError = 0);
    // The system's text for the last failure.
    const std::string& errorText() const { return errorText_; }

    // Removes every temporary file not yet committed. Allocates nothing, so that it can
    // run when memory is exhausted.
    static void removeTemporaryFiles();

private:
    void discard();

    std::string path_;
    std::string temporaryPath_;  // empty when writing directly
    std::FILE* stream_ = nullptr;
    std::string errorText_;
};

// A stream buffer writing to a C stream that accepts at most `limit` bytes: past it, or
// after a failed write, it refuses everything, so that the stream on top of it fails.
class BoundedFileBuffer : public std::streambuf {
public:
    BoundedFileBuffer(std::FILE* file, std::uint64_t limit);
    ~BoundedFileBuffer() override;
    bool overLimit() const { return overLimit_; }
    // The errno value of a failed write (0 when none failed).
    int writeError() const { return writeError_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    std::FILE* file_;
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
    std::vector<char> buffer_;
    bool overLimit_ = false;
    int writeError_ = 0;
};

}  // namespace orrery
