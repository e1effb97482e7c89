/*
 * Default behaviour of the process-wide service object: messages, clock, file access and hooks
 * that decline. The printf-style calls wrap their arguments in a va_list for the matching
 * v-function, which formats the text and hands it to the virtual writeText(). Errors and warnings
 * are also added to the diagnostic log in force on the calling thread, so overriding writeText()
 * redirects the printed text without losing the records.
 */
#include "orrery/node/System.h"

#include <cctype>
#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orrery {

namespace {

// Formats in two passes, one to measure and one to write. A null format, a formatting failure and
// an empty result all give an empty string.
std::string formatText(const char* format, va_list args)
{
    if (!format) return {};
    va_list measure;
    // vsnprintf uses up the list it is given, so measuring works on a copy and `args` stays fresh
    // for the second pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is for the terminating null, which lands on the one the string already keeps
    // after its text.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

System defaultSystem;

// Keeps an error or warning in the diagnostic log in force on this thread, if any: the
// text without the "Error: " prefix and the closing line break (the severity says the one,
// the record ends where the other stood).
void recordMessage(Severity severity, std::string_view text)
{
    DiagnosticLog* log = DiagnosticLog::inForce();
    if (!log) return;
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (severity == Severity::Error && text.substr(0, 7) == "Error: ") text.remove_prefix(7);
    // A message of line breaks alone, or of the bare prefix, is printed but leaves no record.
    if (text.empty()) return;
    log->add(Diagnostic{severity, {}, 0, 0, std::string(text)});
}

} // namespace

// Initialised with a constant address, so it is set before any dynamic initialiser runs.
System* systemServices = &defaultSystem;

System::~System() = default;

double System::now()
{
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    long long seconds = sinceEpoch / 1000;
    long long millis = sinceEpoch % 1000;
    return static_cast<double>(seconds) + static_cast<double>(millis) * 0.001;
}

void System::error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    verror(format, args);
    va_end(args);
}

void System::warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vwarning(format, args);
    va_end(args);
}

void System::status(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vstatus(format, args);
    va_end(args);
}

void System::debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vdebug(format, args);
    va_end(args);
}

void System::verror(const char* format, va_list args)
{
    const std::string text = formatText(format, args);
    writeText(Channel::Error, text);
    recordMessage(Severity::Error, text);
}

void System::errorText(std::string_view text)
{
    writeText(Channel::Error, text);
    recordMessage(Severity::Error, text);
}

void System::vwarning(const char* format, va_list args)
{
    const std::string text = formatText(format, args);
    // The prefix is for the channel only; the record carries its severity separately.
    writeText(Channel::Warning, "Warning: " + text);
    recordMessage(Severity::Warning, text);
}

void System::report(Diagnostic record, std::string_view printed)
{
    if (record.severity == Severity::Error)
        writeText(Channel::Error, printed);
    else
        writeText(Channel::Warning, "Warning: " + std::string(printed));
    // Moved from last, since the severity is read above.
    if (DiagnosticLog* log = DiagnosticLog::inForce()) log->add(std::move(record));
}

void System::vstatus(const char* format, va_list args)
{
    std::string text = formatText(format, args);
    // Compared without the line break: "a", "a", "b", "a" prints a, b, a.
    if (text == lastStatus_) return;
    lastStatus_ = text;
    writeText(Channel::Status, text + "\n");
}

void System::vdebug(const char* format, va_list args)
{
    if (!debugEnabled()) return;
    writeText(Channel::Debug, formatText(format, args));
}

bool System::openInBrowser(const char*, int, char**) { return false; }

int System::openSocket(const char*, int) { return -1; }

const char* System::hostFromUrl(const char* url, int* port)
{
    // The thread's own: the text stays valid until this thread's next call.
    thread_local std::string host;
    host.clear();
    if (!url) return host.c_str();
    const char* start = std::strstr(url, "//");
    if (!start) return host.c_str();
    start += 2;
    const char* end = start;
    while (*end && *end != '/' && *end != ':') ++end;
    host.assign(start, end);
    if (*end == ':' && std::isdigit(static_cast<unsigned char>(end[1])) && port)
    {
        // Read like atoi, but a number too large for an int is clamped rather than
        // overflowing.
        long long value = std::strtoll(end + 1, nullptr, 10);
        *port = static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
    }
    return host.c_str();
}

std::optional<std::string> System::fetchRemote(const char*, const char*) { return std::nullopt; }

int System::deleteFile(const char* path) { return std::remove(path); }

std::FILE* System::openFile(const char* path, const char* mode) { return std::fopen(path, mode); }

void System::writeText(Channel, std::string_view text)
{
    if (text.empty()) return;
    // Written by length, not as a format, so percent signs and null bytes pass through unchanged.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace orrery
