#include "orrery/node/OutputFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace orrery {

namespace {

// Temporary files in flight; a fixed table of atomics so that removing them needs no
// memory and is safe from a signal handler.
constexpr std::size_t kMaxOpenTemporaries = 8;
std::array<std::atomic<const char*>, kMaxOpenTemporaries> openTemporaries{};

void track(const char* path)
{
    for (std::atomic<const char*>& slot : openTemporaries) {
        const char* expected = nullptr;
        if (slot.compare_exchange_strong(expected, path)) return;
    }
}

void untrack(const char* path)
{
    for (std::atomic<const char*>& slot : openTemporaries) {
        const char* expected = path;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

constexpr std::size_t kTemporarySuffixLength = 10;  // ".tmpXXXXXX"

// The directory part of a path ("" for a bare name) and the name after it.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the symbolic links of a path end.
struct LinkEnd {
    std::string path;             // the name the links end at (which need not exist)
    bool descriptorLink = false;  // a link of the process file system (/dev/stdout's /proc/self/fd/1)
};

// True when the folder holding `path` lies on the kernel's process file system, whose
// links name open descriptors rather than paths.
bool onProcessFileSystem(const std::string& path)
{
#if defined(__linux__)
    constexpr long kProcSuperMagic = 0x9fa0;
    const std::string folder = directoryOf(path);
    struct statfs system {};
    return ::statfs(folder.empty() ? "." : folder.c_str(), &system) == 0 &&
           static_cast<long>(system.f_type) == kProcSuperMagic;
#else
    (void)path;
    return false;
#endif
}

// Follows the symbolic links of `path` to the name they end at. Each link's text is taken
// as it is written; a relative one counts from the link's folder. Stops after as many links
// as the system follows (the open then reports the loop).
LinkEnd finalTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path, false};
        if (onProcessFileSystem(path)) return {path, true};
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return {path, false};
        std::string link(text.data(), static_cast<std::size_t>(length));
        path = link[0] == '/' ? link : directoryOf(path) + link;
    }
    return {path, false};
}

// Copies the whole of `from` (at its start) over `to`, which is cut to the new length.
int copyInto(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return errno;
    if (::ftruncate(to, 0) != 0) return errno;
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
}

// Internal linkage: the library exports no name of its own outside its namespace.
static void removeTemporariesAndDie(int signalNumber)
{
    const int savedErrno = errno;
    OutputFile::removeTemporaryFiles();
    // SA_RESETHAND has put the default action back: the signal ends the process as it would have.
    ::raise(signalNumber);
    errno = savedErrno;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(int error)
{
    errorText_ = std::strerror(error);
    discard();
    return false;
}

std::string OutputFile::temporaryPattern(const std::string& target)
{
    const std::string folder = directoryOf(target);
    std::string name = target.substr(folder.size());
    long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(nameMax) > kTemporarySuffixLength
                                 ? static_cast<std::size_t>(nameMax) - kTemporarySuffixLength
                                 : 1;
    if (name.size() > room) name.resize(room);
    return folder + name + ".tmpXXXXXX";
}

bool OutputFile::openTemporary(const std::string& target, mode_t mode, const struct stat* owner)
{
    std::string pattern = temporaryPattern(target);
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return fail(errno);
    // mkstemp makes the file private; give it the mode the target has, or the one a new
    // file normally gets.
    ::fchmod(descriptor, mode);
    if (owner != nullptr && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid()))
        [[maybe_unused]] const int ignored = ::fchown(descriptor, owner->st_uid, owner->st_gid);
    stream_ = ::fdopen(descriptor, inPlace_ >= 0 ? "w+b" : "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return fail(error);
    }
    temporaryPath_ = std::move(pattern);
    track(temporaryPath_.c_str());
    return true;
}

bool OutputFile::open(const std::string& path)
{
    discard();
    path_ = path;
    targetPath_.clear();
    errorText_.clear();
    if (path == "-") {
        standardOutput_ = true;
        stream_ = stdout;
        return true;
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ENOENT) return fail(errno);
        // Nothing there yet (or a link to nothing): a new file at the link's end.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        targetPath_ = finalTarget(path).path;
        return openTemporary(targetPath_, 0666 & ~mask, nullptr);
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        const int error = errno;
        ::close(descriptor);
        return fail(error);
    }
    const LinkEnd end = finalTarget(path);
    targetPath_ = end.path;
    struct stat target {};
    const bool sameObject = !end.descriptorLink && ::stat(targetPath_.c_str(), &target) == 0 &&
                            target.st_dev == opened.st_dev && target.st_ino == opened.st_ino;
    if (!S_ISREG(opened.st_mode) || !sameObject) {
        // A device, a pipe, a socket, or a file reached through a descriptor link such as
        // /dev/stdout: written where it is, never replaced.
        if (S_ISREG(opened.st_mode) && ::ftruncate(descriptor, 0) != 0) {
            const int error = errno;
            ::close(descriptor);
            return fail(error);
        }
        stream_ = ::fdopen(descriptor, "wb");
        if (stream_ == nullptr) {
            const int error = errno;
            ::close(descriptor);
            return fail(error);
        }
        return true;
    }
    // A user who may override permissions opens any file; a file with no write bit at
    // all is still meant to stay as it is.
    if ((opened.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ::close(descriptor);
        return fail(EACCES);
    }
    if (opened.st_nlink > 1) {
        inPlace_ = descriptor;  // rewritten at commit from the temporary
    } else {
        ::close(descriptor);
    }
    return openTemporary(targetPath_, opened.st_mode & 07777, &opened);
}

bool OutputFile::commit(int writeError)
{
    if (stream_ == nullptr) return false;
    int error = writeError;
    if (std::fflush(stream_) != 0 && error == 0) error = errno;
    if (std::ferror(stream_) && error == 0) error = EIO;
    if (standardOutput_) {
        stream_ = nullptr;
        standardOutput_ = false;
        if (error != 0) errorText_ = std::strerror(error);
        return error == 0;
    }
    const bool inPlace = inPlace_ >= 0;
    if (inPlace) {
        if (error == 0) error = copyInto(::fileno(stream_), inPlace_);
        if (::close(inPlace_) != 0 && error == 0) error = errno;
        inPlace_ = -1;
    }
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (error == 0 && !inPlace && !temporaryPath_.empty() &&
        std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0)
        error = errno;
    if (error != 0) return fail(error);
    if (!temporaryPath_.empty()) {
        if (inPlace) ::unlink(temporaryPath_.c_str());  // it only carried the text
        untrack(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
    return true;
}

void OutputFile::discard()
{
    if (stream_ != nullptr && !standardOutput_) std::fclose(stream_);
    stream_ = nullptr;
    standardOutput_ = false;
    if (inPlace_ >= 0) ::close(inPlace_);
    inPlace_ = -1;
    if (!temporaryPath_.empty()) {
        untrack(temporaryPath_.c_str());
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

void OutputFile::removeTemporaryFiles()
{
    for (std::atomic<const char*>& slot : openTemporaries) {
        const char* path = slot.exchange(nullptr);
        if (path != nullptr) ::unlink(path);
    }
}

void OutputFile::removeTemporaryFilesOnSignals()
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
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
