/*
 * Limits repeated errors and formats the lines for standard error. A report either goes to the
 * sink at once or, when it equals the last message, only raises a count that is written later. The
 * line functions leave out the time and add a priority when standard error is the journal.
 */
#include "results/ErrorLog.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace hexhive::results {

ErrorLog::ErrorLog(std::int64_t everyMs, Clock clock, Sink sink)
    : everyMs_(everyMs), clock_(std::move(clock)), sink_(std::move(sink)) {}

ErrorLog::~ErrorLog() {
    const std::lock_guard lock(lock_);
    FlushRepeats();
}

// The caller holds `lock_`, which is not recursive. The sink runs under it too, so it must not
// report to the same log.
void ErrorLog::FlushRepeats() {
    if (repeats_ > 0) {
        sink_("the error before repeated " + std::to_string(repeats_) + " more times: " + last_);
        repeats_ = 0;
    }
}

void ErrorLog::Report(const std::string& message) {
    const std::int64_t now = clock_();
    const std::lock_guard lock(lock_);
    if (message == last_) {
        ++repeats_;
        // Checked only when a repeat arrives; no timer runs. With `everyMs_` 60000 and the error
        // first seen at 0, repeats at 20000 and 40000 are counted, and one at 61000 writes "3 more
        // times".
        if (now - sinceMs_ >= everyMs_) {
            FlushRepeats();
            sinceMs_ = now;
        }
        return;
    }
    // Must come before `last_` changes, because the count is written with the old message.
    FlushRepeats();
    last_ = message;
    sinceMs_ = now;
    sink_(message);
}

namespace {

// Whether standard error is the stream systemd named, not one it was redirected to.
bool ToJournal() {
    static const bool journal = [] {
        const char* stream = std::getenv("JOURNAL_STREAM");
        struct stat error {};
        if (stream == nullptr || fstat(2, &error) != 0) {
            return false;
        }
        unsigned long long device = 0;
        unsigned long long inode = 0;
        // The variable holds device and inode as "device:inode"; both must match descriptor 2,
        // since a redirected child still inherits the variable.
        return std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 &&
               device == static_cast<unsigned long long>(error.st_dev) &&
               inode == static_cast<unsigned long long>(error.st_ino);
    }();
    return journal;
}

} // namespace

std::string SeverityPrefix(Severity severity) {
    return ToJournal() ? "<" + std::to_string(static_cast<int>(severity)) + ">" : std::string();
}

std::string LineTime() {
    if (ToJournal()) {
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    return when;
}

void LogLine(Severity severity, const std::string& message) {
    // The priority has to be the first thing on the line for the journal to read it. The line goes
    // out in one write, so lines from several threads do not mix.
    const std::string text =
        SeverityPrefix(severity) + LineTime() + "hexhive-results: " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

ErrorLog::Sink StandardErrorSink() {
    return [](const std::string& line) { LogLine(Severity::Error, line); };
}

} // namespace hexhive::results
