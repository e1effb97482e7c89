/*
 * Gathers text that arrives in arbitrary pieces into whole lines and writes them to standard error
 * under the converted file's name. The library's text comes in through writeText, which keeps one
 * unfinished line per channel and passes finished ones to line. The scene writer's text comes
 * through the stream from writerStream into writerText and writerLine, with a remainder of its
 * own. Both paths recognize a message by its opening words, and most end in report. Quiet mode
 * stops the output but not the counting, so an exit status can still rest on the counts.
 */
#include "driver/FileMessages.h"

#include <cstdio>
#include <cstdlib>

namespace vr2tarn {

namespace {

// Strips `prefix` from the front of `text`; false when it is not there.
bool consume(std::string_view& text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes "N: " (a line number) from the front of `text` into `number`.
bool consumeLineNumber(std::string_view& text, std::string& number)
{
    // "5: parse error" gives number "5" and leaves "parse error". Without a digit or the ": "
    // after it, both arguments stay untouched.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || text.substr(digits, 2) != ": ") return false;
    number = std::string(text.substr(0, digits));
    text.remove_prefix(digits + 2);
    return true;
}

ssize_t writeWriterText(void* cookie, const char* data, size_t size)
{
    static_cast<FileMessages*>(cookie)->writerText(std::string_view(data, size));
    // The full size is returned even when quiet mode drops the text, because stdio takes a smaller
    // count for a write error.
    return static_cast<ssize_t>(size);
}

}  // namespace

FileMessages::FileMessages(std::string fileName, bool quiet) : fileName_(std::move(fileName)), quiet_(quiet) {}

FileMessages::~FileMessages()
{
    // The stream goes first: closing it may still deliver text to writerText, which would add to
    // the remainder flushed next.
    if (writerStream_ != nullptr) std::fclose(writerStream_);
    if (!writerPending_.empty()) writerLine(writerPending_);
    for (int channel = 0; channel < 4; ++channel)
        if (!pending_[channel].empty()) line(static_cast<Channel>(channel), pending_[channel]);
}

void FileMessages::report(const char* kind, std::string_view text)
{
    if (quiet_) return;
    // The line is put together first so that it goes out in one write.
    std::string message = fileName_ + ": " + kind + ": " + std::string(text) + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
}

void FileMessages::writeText(Channel channel, std::string_view text)
{
    // A line may be split between calls: "Warning: li" waits here until "ne 5: x" and its line
    // feed arrive. Each channel has its own remainder, so interleaved channels don't mix.
    std::string& pending = pending_[static_cast<int>(channel)];
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        if (pending.empty()) {
            line(channel, text.substr(start, end - start));
        } else {
            pending.append(text.substr(start, end - start));
            line(channel, pending);
            pending.clear();
        }
    }
    pending.append(text.substr(start));
}

void FileMessages::line(Channel channel, std::string_view text)
{
    std::string number;
    if (channel == Channel::Error) {
        ++errorCount_;
        if (consume(text, "Couldn't load '")) {
            // "Couldn't load 'PATH': WHY." for the world itself: "PATH: error: WHY".
            const std::size_t end = text.rfind("': ");
            std::string_view why = end == std::string_view::npos ? text : text.substr(end + 3);
            if (!why.empty() && why.back() == '.') why.remove_suffix(1);
            if (why == "no nodes in the file") {
                // Takes back the increment made on entry, so a world without nodes doesn't count
                // as an error.
                --errorCount_;
                noNodesReported_ = true;
                return;
            }
            // A path other than the converted file's must be named in the message, since the
            // prefix names only the converted file.
            if (end != std::string_view::npos && text.substr(0, end) != fileName_) {
                report("error", std::string("couldn't load '") + std::string(text.substr(0, end)) + "': " + std::string(why));
                return;
            }
            report("error", why);
            return;
        }
        if (consume(text, "Error near line ") && consumeLineNumber(text, number)) {
            if (!quiet_) {
                const std::string message = fileName_ + ":" + number + ": error: " + std::string(text) + "\n";
                std::fwrite(message.data(), 1, message.size(), stderr);
            }
            return;
        }
        consume(text, "Error: ");
        report("error", text);
        return;
    }
    if (channel == Channel::Warning) {
        consume(text, "Warning: ");
        if (text.substr(0, 21) == "couldn't load Inline " || text.substr(0, 28) == "Couldn't read EXTERNPROTO url")
            ++lossCount_;
        if (consume(text, "line ") && consumeLineNumber(text, number)) {
            if (!quiet_) {
                const std::string message = fileName_ + ":" + number + ": warning: " + std::string(text) + "\n";
                std::fwrite(message.data(), 1, message.size(), stderr);
            }
            return;
        }
        report("warning", text);
        return;
    }
    // Debug text is dropped even when not quiet; what is left over becomes a note.
    if (channel == Channel::Debug) return;
    report("note", text);
}

void FileMessages::reportLostImage(const std::string& url, bool show)
{
    // Counted even when the warning is not shown, so the loss still reaches lossCount.
    ++lossCount_;
    if (show) report("warning", "couldn't find the ImageTexture image " + url);
}

std::FILE* FileMessages::writerStream()
{
#if defined(__GLIBC__)
    if (writerStream_ == nullptr) {
        cookie_io_functions_t functions{};
        functions.write = writeWriterText;
        // The stream keeps this object's address, so the object must stay where it is while the
        // stream is open.
        writerStream_ = ::fopencookie(this, "w", functions);
        // Without a buffer the writer's text arrives as it is printed and keeps its order among
        // the messages sent directly to standard error.
        if (writerStream_ != nullptr) std::setvbuf(writerStream_, nullptr, _IONBF, 0);
    }
#endif
    return writerStream_;
}

void FileMessages::writerText(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        if (writerPending_.empty()) {
            writerLine(text.substr(start, end - start));
        } else {
            writerPending_.append(text.substr(start, end - start));
            writerLine(writerPending_);
            writerPending_.clear();
        }
    }
    writerPending_.append(text.substr(start));
}

void FileMessages::writerLine(std::string_view text)
{
    if (quiet_) return;
    if (consume(text, "Error: ")) {
        report("error", text);
        return;
    }
    // The Warning prefix is tested last because consume removes it; the other two openings are
    // part of the message and stay in it.
    if (text.substr(0, 7) == "Sorry, " || text.substr(0, 10) == "child node" || consume(text, "Warning: ")) {
        report("warning", text);
        return;
    }
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vr2tarn
