#include "orrery/node/OutputFile.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orrery {

namespace {

// Temporary files in flight; a fixed table so that removing them needs no memory.
constexpr std::size_t kMaxOpenTemporaries = 8;
std::array<const char*, kMaxOpenTemporaries> openTemporaries{};

void track(const char* path)
{
    for (const char*& slot : openTemporaries)
        if (slot == nullptr) {
            slot = path;
            return;
        }
}

void untrack(const char* path)
{
    for (const char*& slot : openTemporaries)
        if (slot == path) slot = nullptr;
}

// A path that is a regular file or does not exist: replaced through a temporary file.
bool replaceable(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path)
{
    discard();
    path_ = path;
    errorText_.clear();
    if (!replaceable(path)) {
        stream_ = std::fopen(path.c_str(), "wb");
        if (stream_ == nullptr) errorText_ = std::strerror(errno);
        return stream_ != nullptr;
    }
    std::string pattern = path + ".tmpXXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        errorText_ = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file normally gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    stream_ = ::fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        errorText_ = std::strerror(errno);
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return false;
    }
    temporaryPath_ = std::move(pattern);
    track(temporaryPath_.c_str());
    return true;
}

bool OutputFile::commit(int writeError)
{
    if (stream_ == nullptr) return false;
    int error = writeError;
    if (std::fflush(stream_) != 0 && error == 0) error = errno;
    if (std::ferror(stream_) && error == 0) error = EIO;
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (error == 0 && !temporaryPath_.empty() && std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        errorText_ = std::strerror(error);
        discard();
        return false;
    }
    if (!temporaryPath_.empty()) {
        untrack(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
    return true;
}

void OutputFile::discard()
{
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporaryPath_.empty()) {
        untrack(temporaryPath_.c_str());
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

void OutputFile::removeTemporaryFiles()
{
    for (const char*& slot : openTemporaries)
        if (slot != nullptr) {
            ::unlink(slot);
            slot = nullptr;
        }
}

BoundedFileBuffer::BoundedFileBuffer(std::FILE* file, std::uint64_t limit)
    : file_(file), limit_(limit), buffer_(std::size_t{64} << 10)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

BoundedFileBuffer::~BoundedFileBuffer() { drain(); }

bool BoundedFileBuffer::drain()
{
    std::size_t length = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (overLimit_ || writeError_ != 0) return false;
    if (written_ + length > limit_) {
        length = static_cast<std::size_t>(limit_ - written_);
        overLimit_ = true;
    }
    if (length > 0 && std::fwrite(buffer_.data(), 1, length, file_) != length)
        writeError_ = errno != 0 ? errno : EIO;
    written_ += length;
    return !overLimit_ && writeError_ == 0;
}

BoundedFileBuffer::int_type BoundedFileBuffer::overflow(int_type c)
{
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int BoundedFileBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace orrery
