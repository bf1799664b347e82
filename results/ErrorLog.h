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

// Writes lines to standard error, each with the UTC time in front.
[[nodiscard]] ErrorLog::Sink StandardErrorSink();

} // namespace hexhive::results
