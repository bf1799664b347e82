#pragma once
// An advisory lock that makes one load-change-save of a file a single step
// between processes (two games, or a game and the tool, saving at once).
// Waiting is bounded: a lock that is not free within the limit is given up.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace hexhive {

// Time as a lock waiter sees it. Tests pass a clock that moves only when slept on.
struct WaitClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;

    static WaitClock Real();
};

struct LockWait {
    std::chrono::milliseconds limit{5000};
    WaitClock clock = WaitClock::Real();
};

enum class LockOutcome {
    Locked,      // held until the lock object goes away
    TimedOut,    // someone else held it for the whole wait
    Unavailable, // neither the lock file nor the file itself could be locked
};

class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] LockOutcome outcome() const { return outcome_; }
    // Why the lock is not held, for a message.
    [[nodiscard]] const std::string& problem() const { return problem_; }

    // Takes the exclusive lock of `file` (a regular file or a name not yet
    // used, never a link): the lock file "<file>.lock" beside it, made when
    // missing. Where no lock file can be opened (a read-only folder), the file
    // itself is locked instead; that is sound because a file that cannot be
    // replaced in such a folder is written in place, so it stays the same file.
    static FileLock ForUpdate(const std::filesystem::path& file, const LockWait& wait);

  private:
    int fd_ = -1;
    LockOutcome outcome_ = LockOutcome::Unavailable;
    std::string problem_;
};

} // namespace hexhive
