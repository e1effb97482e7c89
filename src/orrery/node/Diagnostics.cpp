/*
 * Collects load messages in a log reached through a per-thread pointer. InForce guards set and
 * restore that pointer, and ReadingDocument guards keep a stack of the documents being parsed,
 * from which add() fills in missing places. Both kinds must end in reverse order of creation, as
 * scoped objects do.
 */
#include "orrery/node/Diagnostics.h"

namespace orrery {

namespace {

// Only ever points at a log while an InForce that set it lives; one per thread, so loads on
// different threads never write into each other's records.
thread_local DiagnosticLog* logInForce = nullptr;

}  // namespace

const char* severityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

const char* loadStatusName(LoadStatus status)
{
    switch (status) {
    case LoadStatus::Whole: return "whole";
    case LoadStatus::Partial: return "partial";
    case LoadStatus::Failed: break;
    }
    return "failed";
}

void DiagnosticLog::clear()
{
    records_.clear();
    incomplete_ = false;
    worldUrl_.clear();
}

void DiagnosticLog::add(Diagnostic record)
{
    if (!reading_.empty()) {
        const Document& document = reading_.back();
        if (record.url.empty()) {
            record.url = document.url;
            // The line is filled only along with the url, since the current line would be wrong
            // for a record that names its own document.
            if (record.line == 0 && document.currentLine) record.line = document.currentLine();
        }
    } else if (record.url.empty()) {
        record.url = worldUrl_;
    }
    records_.push_back(std::move(record));
}

DiagnosticLog* DiagnosticLog::inForce() { return logInForce; }

DiagnosticLog::InForce::InForce(DiagnosticLog* log) : previous_(logInForce)
{
    if (log) logInForce = log;
}

DiagnosticLog::InForce::~InForce() { logInForce = previous_; }

DiagnosticLog::ReadingDocument::ReadingDocument(std::string url, std::function<int()> currentLine)
    : log_(logInForce)
{
    if (log_) log_->reading_.push_back(Document{std::move(url), std::move(currentLine)});
}

DiagnosticLog::ReadingDocument::~ReadingDocument()
{
    if (log_ && !log_->reading_.empty()) log_->reading_.pop_back();
}

}  // namespace orrery
