#include "scores/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace hexhive {
namespace {

// Short polls: a save holds the lock for a few milliseconds, and a long pause
// between tries could miss every gap between the saves of a busy neighbour.
constexpr std::chrono::milliseconds kPoll{1};

struct Attempt {
    int fd = -1;
    LockOutcome outcome = LockOutcome::Unavailable;
    std::string problem;
};

std::string Because(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens a regular file only to lock it: flock needs no more than the right to
// read, and O_NONBLOCK keeps a FIFO under that name from blocking the open.
// A new lock file takes `sharedMode`, the table's permission bits, so that
// everyone who may use the table can take its lock.
int OpenForLocking(const std::filesystem::path& path, bool create, mode_t sharedMode,
                   std::string& problem) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 && sharedMode != 0) {
            fchmod(fd, sharedMode);
        } else if (fd < 0 && errno == EEXIST) {
            fd = open(path.c_str(), flags); // a neighbour made it a moment ago
        }
    }
    if (fd < 0) {
        problem = Because(path, std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = Because(path, "not a regular file");
        close(fd);
        return -1;
    }
    return fd;
}

Attempt LockPath(const std::filesystem::path& path, bool create, mode_t sharedMode,
                 const LockWait& wait, std::chrono::steady_clock::time_point deadline) {
    Attempt attempt;
    for (;;) {
        const int fd = OpenForLocking(path, create, sharedMode, attempt.problem);
        if (fd < 0) {
            return attempt;
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                attempt.problem = Because(path, std::strerror(errno));
                close(fd);
                return attempt;
            }
            if (wait.clock.now() >= deadline) {
                close(fd);
                attempt.outcome = LockOutcome::TimedOut;
                attempt.problem = Because(path, "locked by another process");
                return attempt;
            }
            wait.clock.sleep(kPoll);
        }
        // Should the file have been replaced while we waited, the lock on the old
        // one guards nothing: lock the one now under the name.
        struct stat held {};
        struct stat current {};
        if (fstat(fd, &held) == 0 && lstat(path.c_str(), &current) == 0 &&
            SameFile(held, current)) {
            attempt.fd = fd;
            attempt.outcome = LockOutcome::Locked;
            return attempt;
        }
        close(fd);
        if (wait.clock.now() >= deadline) {
            attempt.outcome = LockOutcome::TimedOut;
            attempt.problem = Because(path, "replaced again and again while waiting");
            return attempt;
        }
    }
}

} // namespace

WaitClock WaitClock::Real() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        close(fd_); // closing the only descriptor releases the lock
    }
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), outcome_(other.outcome_),
      problem_(std::move(other.problem_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        outcome_ = other.outcome_;
        problem_ = std::move(other.problem_);
    }
    return *this;
}

FileLock FileLock::ForUpdate(const std::filesystem::path& file, const LockWait& wait) {
    const auto deadline = wait.clock.now() + wait.limit;
    struct stat table {};
    const mode_t sharedMode =
        stat(file.c_str(), &table) == 0 && S_ISREG(table.st_mode) ? table.st_mode & 0666 : 0;
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    Attempt attempt = LockPath(lockFile, true, sharedMode, wait, deadline);
    if (attempt.outcome == LockOutcome::Unavailable) {
        Attempt itself = LockPath(file, false, 0, wait, deadline);
        if (itself.outcome == LockOutcome::Unavailable) {
            itself.problem = attempt.problem + "; " + itself.problem;
        }
        attempt = std::move(itself);
    }
    FileLock lock;
    lock.fd_ = attempt.fd;
    lock.outcome_ = attempt.outcome;
    lock.problem_ = std::move(attempt.problem);
    return lock;
}

} // namespace hexhive
