/// @file
/// Platform services of the library: the message channel, the clock, file access and the
/// hooks a browser would need. All library code goes through the process-wide pointer
/// `systemServices`; a program may point it at a subclass (to send messages elsewhere, or
/// nowhere, by overriding writeText()).
///
/// Threads: the pointer is process-wide; set it before any load starts and leave it while
/// loads run. Loads on several threads then call the same System at once, so an override
/// of writeText() must be safe to call from several threads. The messages of each load are
/// also kept, per load, as records (VrmlScene::diagnostics()), so a program can read those
/// and leave the channel as it is.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "orrery/node/Diagnostics.h"

#if defined(__GNUC__) || defined(__clang__)
#define ORRERY_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define ORRERY_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

namespace orrery {

class System {
public:
    enum class Channel { Error, Warning, Status, Debug };

    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System();

    /// Seconds since 1970-01-01 with millisecond resolution.
    virtual double now();

    /// Input errors and misuse of node interfaces. No prefix, no line break added.
    void error(const char* format, ...) ORRERY_PRINTF_FORMAT(2, 3);
    /// Recoverable conditions: "Warning: " followed by the text.
    void warning(const char* format, ...) ORRERY_PRINTF_FORMAT(2, 3);
    /// One-line notices: the text plus a line break, unless it repeats the last one.
    void status(const char* format, ...) ORRERY_PRINTF_FORMAT(2, 3);
    /// Trace lines: silent unless a subclass enables them (nothing is formatted then).
    void debug(const char* format, ...) ORRERY_PRINTF_FORMAT(2, 3);

    /// An error whose text is already made (any bytes, written as they are).
    void errorText(std::string_view text);

    /// A message whose place is known: `printed` goes through the error or warning channel
    /// like any message of that severity (a warning gets its prefix), and `record` goes to
    /// the diagnostic log in force on this thread, if any.
    void report(Diagnostic record, std::string_view printed);

    void verror(const char* format, va_list args);
    void vwarning(const char* format, va_list args);
    void vstatus(const char* format, va_list args);
    void vdebug(const char* format, va_list args);

    /// Browser and network hooks: none of them does anything in this system.
    virtual bool openInBrowser(const char* url, int parameterCount, char** parameters);
    virtual int openSocket(const char* host, int port);
    /// Host part of an url ("scheme://host:port/path" gives "host", port receives the
    /// number when one follows). The result lives until the same thread calls again.
    virtual const char* hostFromUrl(const char* url, int* port);
    /// Name of a local copy of a remote url, or nothing when it cannot be fetched.
    virtual std::optional<std::string> fetchRemote(const char* url, const char* scheme);
    virtual int deleteFile(const char* path);
    /// Opens a local file for the library (every document goes through here), so that an
    /// application can confine or redirect file access. The default is std::fopen.
    virtual std::FILE* openFile(const char* path, const char* mode);

protected:
    /// Where every channel's finished text goes. The default writes to standard error.
    virtual void writeText(Channel channel, std::string_view text);
    /// Whether debug lines are formatted and written at all.
    virtual bool debugEnabled() const { return false; }

private:
    std::string lastStatus_;
};

/// The one instance used by the library. Starts pointing at a default System that
/// lives for the whole process; never null.
extern System* systemServices;

}  // namespace orrery
