#include "results/ErrorLog.h"

#include <ctime>

namespace hexhive::results {

ErrorLog::ErrorLog(std::int64_t everyMs, Clock clock, Sink sink)
    : everyMs_(everyMs), clock_(std::move(clock)), sink_(std::move(sink)) {}

ErrorLog::~ErrorLog() {
    const std::lock_guard lock(lock_);
    FlushRepeats();
}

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
        if (now - sinceMs_ >= everyMs_) {
            FlushRepeats();
            sinceMs_ = now;
        }
        return;
    }
    FlushRepeats();
    last_ = message;
    sinceMs_ = now;
    sink_(message);
}

ErrorLog::Sink StandardErrorSink() {
    return [](const std::string& line) {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
        const std::string text = std::string(when) + " hexhive-results: " + line + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
    };
}

} // namespace hexhive::results
