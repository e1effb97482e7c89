/// @file
/// The messages of one load as data: each error or warning the load wrote through the
/// message channel (System) is also kept as a Diagnostic record, with the document and,
/// where the reader knows it, the line and column it concerns. A scene keeps the records of
/// its last load (VrmlScene::diagnostics()) and says whether that load read the world whole
/// (VrmlScene::loadStatus()), so a program can leave the process-wide message channel alone
/// and read the records instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

/// How serious a message is: the two channels the library writes load messages to.
enum class Severity {
    Error,    ///< Part of the input could not be used (a parse error, a file not read, a budget reached).
    Warning,  ///< The input was used with a change the user should know of (a number clamped, a url skipped).
};

/// "error" or "warning".
const char* severityName(Severity severity);

/// One message of a load.
struct Diagnostic {
    Severity severity = Severity::Error;
    /// The document the message is about, as its url was resolved (the world file, an
    /// Inline or EXTERNPROTO document); empty when the message concerns no document.
    std::string url;
    /// Line in that document, from 1; 0 when not known.
    int line = 0;
    /// Column (byte in the line, from 1) where the reader stood; 0 when not known. Only
    /// parse errors carry one.
    int column = 0;
    /// The message without its severity prefix ("Error: ", "Warning: "), place and line break.
    std::string text;

    bool operator==(const Diagnostic&) const = default;
};

/// How much of a world a load read.
enum class LoadStatus {
    Whole,    ///< Every document was read to its end and nothing was refused (records may still hold messages about single values or media).
    Partial,  ///< The world was read, but not all of it: a parse stopped half-way, a budget was reached, an Inline or EXTERNPROTO document was missing or refused, or the input could not be read to its end.
    Failed,   ///< No world: the document could not be read or held no nodes (also before any load).
};

/// "whole", "partial" or "failed".
const char* loadStatusName(LoadStatus status);

/// The records one load collects, and whether it lost part of the world. A scene owns one
/// and puts it in force on the loading thread while it loads (InForce); the message channel
/// and the reader add to the log in force on their own thread, so loads on different threads
/// never share one.
class DiagnosticLog {
public:
    const std::vector<Diagnostic>& records() const { return records_; }
    /// Whether part of the world was lost (see LoadStatus::Partial).
    bool incomplete() const { return incomplete_; }

    /// Starts the log of a new load: no records, nothing lost, no world url.
    void clear();
    /// Adds a record; an empty url and a 0 line are filled from the document being read
    /// (ReadingDocument), or the url from the log's world url.
    void add(Diagnostic record);
    /// Notes that part of the world was lost.
    void markIncomplete() { incomplete_ = true; }
    /// The url messages that name no document are given when no document is being read.
    void setWorldUrl(std::string url) { worldUrl_ = std::move(url); }

    /// The log in force on this thread, or null.
    static DiagnosticLog* inForce();

    /// Puts a log in force on this thread for its own lifetime (null leaves the one in
    /// force), then restores the one before.
    class InForce {
    public:
        explicit InForce(DiagnosticLog* log);
        ~InForce();
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        DiagnosticLog* previous_;
    };

    /// Names the document being parsed on this thread while it lives: messages without a
    /// place of their own get its url and the line `currentLine` gives at the time. Does
    /// nothing when no log is in force.
    class ReadingDocument {
    public:
        ReadingDocument(std::string url, std::function<int()> currentLine);
        ~ReadingDocument();
        ReadingDocument(const ReadingDocument&) = delete;
        ReadingDocument& operator=(const ReadingDocument&) = delete;

    private:
        DiagnosticLog* log_;
    };

private:
    struct Document {
        std::string url;
        std::function<int()> currentLine;
    };

    std::vector<Diagnostic> records_;
    bool incomplete_ = false;
    std::string worldUrl_;
    std::vector<Document> reading_;  // innermost last
};

}  // namespace orrery
