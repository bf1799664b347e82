#pragma once
// A bounce repeats the same few pictures over and over. Once they are known, a
// thread of their own can put each on screen at its time, while the main thread,
// its event loop and the scene sleep until the player acts: one wake-up a frame
// instead of Qt's timer, event dispatch and the scene's frame.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hexhive {

// The frames shown lately, one after the other, up to two periods of them.
// Once the last period is the one before over again, the frames to come are
// taken to repeat it.
template <typename Frame> class FrameRecord {
  public:
    explicit FrameRecord(std::size_t period) : period_(period) {}

    void Add(Frame frame) {
        frames_.push_back(std::move(frame));
        if (frames_.size() > 2 * period_) {
            frames_.erase(frames_.begin());
        }
    }
    void Clear() { frames_.clear(); }
    // The frames to come, the next first, when the record repeats; else empty.
    [[nodiscard]] std::vector<Frame> Cycle() const {
        const auto half = frames_.begin() + static_cast<std::ptrdiff_t>(period_);
        if (frames_.size() < 2 * period_ || !std::equal(frames_.begin(), half, half)) {
            return {};
        }
        return {half, frames_.end()};
    }

  private:
    std::size_t period_;
    std::vector<Frame> frames_;
};

class CycleShow {
  public:
    using Clock = std::chrono::steady_clock;
    // Called on the helper thread with the place in the cycle of the frame due.
    using ShowFrame = std::function<void(std::size_t)>;

    CycleShow() = default;
    ~CycleShow() { Stop(); }
    CycleShow(const CycleShow&) = delete;
    CycleShow& operator=(const CycleShow&) = delete;

    // Shows frame k of the cycle at first + k * interval, for k from 0 on,
    // wrapping round a cycle of `length` frames.
    void Start(std::size_t length, Clock::time_point first, Clock::duration interval,
               ShowFrame show);
    // Returns once no frame is being shown or will be.
    void Stop();
    [[nodiscard]] bool Running() const { return thread_.joinable(); }

    // The frame due at `now`, counted from the first; -1 before it.
    [[nodiscard]] static std::int64_t DueFrame(Clock::time_point first, Clock::duration interval,
                                               Clock::time_point now);

  private:
    void Run(std::size_t length, Clock::time_point first, Clock::duration interval,
             const ShowFrame& show);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopAsked_;
    bool stop_ = false;
};

} // namespace hexhive
