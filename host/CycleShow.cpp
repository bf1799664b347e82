#include "host/CycleShow.h"

namespace hexhive {

void CycleShow::Start(std::size_t length, Clock::time_point first, Clock::duration interval,
                      ShowFrame show) {
    Stop();
    if (length == 0) {
        return;
    }
    stop_ = false;
    thread_ = std::thread([this, length, first, interval, show = std::move(show)] {
        Run(length, first, interval, show);
    });
}

void CycleShow::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopAsked_.notify_one();
    thread_.join();
}

std::int64_t CycleShow::DueFrame(Clock::time_point first, Clock::duration interval,
                                 Clock::time_point now) {
    if (now < first) {
        return -1;
    }
    return (now - first) / interval;
}

void CycleShow::Run(std::size_t length, Clock::time_point first, Clock::duration interval,
                    const ShowFrame& show) {
    std::unique_lock lock(mutex_);
    std::int64_t next = 0;
    while (!stopAsked_.wait_until(lock, first + next * interval, [this] { return stop_; })) {
        // Woken late, the frame due now is shown, as the clock this stands in for
        // would; the ones passed meanwhile are not shown at all.
        const std::int64_t frame = std::max(next, DueFrame(first, interval, Clock::now()));
        show(static_cast<std::size_t>(frame % static_cast<std::int64_t>(length)));
        next = frame + 1;
    }
}

} // namespace hexhive
