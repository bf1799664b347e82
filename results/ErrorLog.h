#pragma once
// Errors on standard error without flooding it: an error that repeats the one
// before is counted, and the count is written when another error comes or when
// the repeats have gone on for `everyMs` (then counting starts again).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace hexhive::results {

class ErrorLog {
  public:
    using Clock = std::function<std::int64_t()>;
    using Sink = std::function<void(const std::string& line)>;

    ErrorLog(std::int64_t everyMs, Clock clock, Sink sink);
    ~ErrorLog(); // says how often the last error repeated

    void Report(const std::string& message);

  private:
    void FlushRepeats();

    const std::int64_t everyMs_;
    Clock clock_;
    Sink sink_;
    std::mutex lock_;
    std::string last_;
    std::int64_t repeats_ = 0;
    std::int64_t sinceMs_ = 0;
};

// Writes lines to standard error, each with the UTC time in front, as errors.
[[nodiscard]] ErrorLog::Sink StandardErrorSink();

// Syslog priorities of the lines on standard error.
enum class Severity { Error = 3, Warning = 4, Notice = 5, Info = 6 };
// "<3>" and so on when standard error is the journal's stream (systemd says so
// in JOURNAL_STREAM), which then files the line at that priority; else "".
[[nodiscard]] std::string SeverityPrefix(Severity severity);
// The time in front of a line: "2026-01-01T00:00:00Z ", or "" for the journal,
// which keeps its own.
[[nodiscard]] std::string LineTime();
// One line to standard error at that severity, with the program's name.
void LogLine(Severity severity, const std::string& message);

} // namespace hexhive::results
