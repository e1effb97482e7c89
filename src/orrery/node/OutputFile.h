// An output file written without damage to what the path names now:
// - a regular file (or a path that does not exist yet) is written to a temporary file
//   beside it and renamed into place only by `commit`, so that a failed run leaves an
//   earlier file of that name untouched and two runs writing the same name each leave one
//   whole file. The file keeps its mode (and, where allowed, its owner);
// - a symbolic link is followed to its final target, which is replaced the same way (the
//   temporary goes beside the target), so the link stays a link;
// - a regular file with more than one hard link is rewritten in place at `commit` from the
//   finished temporary, so that every name keeps seeing it;
// - a file that may not be written (no write permission, or no write bit at all even for
//   a user who could override that) is refused;
// - anything else (a device, a pipe, /dev/stdout and its kind, "-" for standard output) is
//   written directly and never replaced.
// What the path is, is decided from the object an open descriptor reaches (fstat) and
// from lstat along the link chain, never from the path's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>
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

    // Removes every temporary file not yet committed. Allocates nothing and calls only
    // async-signal-safe functions, so that it can run when memory is exhausted and from a
    // signal handler.
    static void removeTemporaryFiles();
    // Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE that remove the temporary
    // files and then end the process by the same signal (a signal that is ignored stays so).
    static void removeTemporaryFilesOnSignals();

    // The name of the temporary file for `target` (before mkstemp fills in the X's):
    // beside it, and within the system's longest file name.
    static std::string temporaryPattern(const std::string& target);

private:
    bool fail(int error);
    bool openTemporary(const std::string& target, mode_t mode, const struct stat* owner);
    void discard();

    std::string path_;
    std::string targetPath_;     // the final target of the path's links
    std::string temporaryPath_;  // empty when writing directly
    std::FILE* stream_ = nullptr;
    int inPlace_ = -1;           // the hard-linked file rewritten at commit, or -1
    bool standardOutput_ = false;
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
