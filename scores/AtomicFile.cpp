#include "scores/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hexhive {
namespace {

std::string Because(const char* what, const std::string& name) {
    return std::string(what) + " " + name + ": " +
           (errno != 0 ? std::strerror(errno) : "interrupted");
}

// A fresh name beside the target, made with O_EXCL so that nothing already
// there (a link planted under that name included) is ever opened. The mode
// 0666 lets the umask and the folder's default permissions apply, as they do
// to any new file.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        static std::atomic<unsigned> serial{0};
        for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
            name_ = target.string() + ".tmp-" + std::to_string(getpid()) + "-" +
                    std::to_string(serial++);
            fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        createError_ = fd_ < 0 ? errno : 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!committed_ && createError_ == 0) {
            unlink(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] int createError() const { return createError_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }
    void Commit() { committed_ = true; }

  private:
    std::string name_;
    int fd_ = -1;
    int createError_ = 0;
    bool committed_ = false;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const WriteStepHook& step) {
    constexpr std::size_t kChunk = 4096;
    while (!bytes.empty()) {
        if (!step(WriteStep::Write)) {
            return false;
        }
        const ssize_t written = write(fd, bytes.data(), std::min(kChunk, bytes.size()));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder refuses new files, but the file itself may still be writable.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The fallback for a folder that refuses new files: the new bytes over the
// old ones, then the length cut. Not atomic, but the result is kept.
WriteResult WriteInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         const std::function<bool(WriteStep)>& step, const std::string& why) {
    WriteResult result;
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.systemError = errno;
        result.error = why + "; " + Because("nor can it write in place", target.string());
        return result;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        errno = 0;
        result.error = why + "; " + target.string() + " is not a regular file";
    } else if (!WriteAll(fd, bytes, step) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        ok = false;
        result.error = Because("cannot write", target.string());
    } else if (!step(WriteStep::Flush) || fsync(fd) != 0) {
        ok = false;
        result.error = Because("cannot flush", target.string());
    }
    if (!ok) {
        result.systemError = errno;
    }
    const bool closed = close(fd) == 0;
    if (ok && !closed) {
        result.systemError = errno;
        ok = false;
        result.error = Because("cannot close", target.string());
    }
    result.ok = ok;
    result.inPlace = ok;
    if (ok) {
        result.error = why;
    }
    return result;
}

// The temporary file written, flushed, closed and renamed over the target; the
// reason when a step fails, empty when the target now holds the bytes.
std::string FillAndRename(TemporaryFile& temp, const std::filesystem::path& target,
                          std::span<const std::uint8_t> bytes, const WriteStepHook& step) {
    if (!WriteAll(temp.fd(), bytes, step)) {
        return Because("cannot write", temp.name());
    }
    if (!step(WriteStep::Flush) || fsync(temp.fd()) != 0) {
        return Because("cannot flush", temp.name());
    }
    if (!step(WriteStep::Close) || !temp.Close()) {
        return Because("cannot close", temp.name());
    }
    if (!step(WriteStep::Rename) || std::rename(temp.name().c_str(), target.c_str()) != 0) {
        return Because("cannot replace", target.string());
    }
    temp.Commit();
    return {};
}

// Syncing the folder makes the rename itself durable.
void SyncFolderOf(const std::filesystem::path& target, const WriteStepHook& step) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (step(WriteStep::SyncFolder)) {
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
}

} // namespace

std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    // As many hops as the system allows before it reports a loop.
    constexpr int kMostHops = 40;
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMostHops; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) {
            return current;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

WriteResult WriteFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes, const WriteStepHook& hook) {
    const auto step = [&](WriteStep s) {
        errno = 0;
        return !hook || hook(s);
    };
    WriteResult result;
    // Through a link, the file it leads to is replaced, in its own folder, so
    // that the link and whoever else uses that file keep seeing it.
    const std::filesystem::path target = ResolveLinks(path);
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        result.error = target.string() + " is not a regular file";
        return result;
    }
    if (!step(WriteStep::Create)) {
        result.error = Because("cannot create a temporary file for", target.string());
        result.systemError = errno;
        return result;
    }
    TemporaryFile temp(target);
    if (temp.fd() < 0) {
        errno = temp.createError();
        const std::string why = Because("cannot create a temporary file for", target.string());
        if (exists && FolderRefusesNewFiles(temp.createError())) {
            return WriteInPlace(target, bytes, step, why);
        }
        result.error = why;
        result.systemError = temp.createError();
        return result;
    }
    // A shared table must stay readable to the others: keep its permissions.
    if (exists) {
        // Root saving another's table leaves it theirs.
        if (geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
            (void)!fchown(temp.fd(), old.st_uid, old.st_gid);
        }
        fchmod(temp.fd(), old.st_mode & 0777);
    }
    result.error = FillAndRename(temp, target, bytes, step);
    if (!result.error.empty()) {
        result.systemError = errno;
        return result;
    }
    SyncFolderOf(target, step);
    result.ok = true;
    return result;
}

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            continue;
        }
        // link() refuses to overwrite, so two savers cannot clobber each other's copy.
        if (link(path.c_str(), aside.c_str()) == 0) {
            unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) {
            continue;
        }
        // Folders without hard links: a rename, after the check above.
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        error = Because("cannot move aside", path.string());
        return {};
    }
    error = "cannot move aside " + path.string() + ": no free name";
    return {};
}

int RemoveLeftTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) {
        return 0;
    }
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        // "PID-N", digits only on both sides.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const auto digits = [](std::string_view text) {
            return !text.empty() && text.size() <= 9 &&
                   std::all_of(text.begin(), text.end(),
                               [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dash == std::string::npos || !digits(std::string_view(rest).substr(0, dash)) ||
            !digits(std::string_view(rest).substr(dash + 1))) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // EPERM means the process lives under another user: its file stays.
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) {
            continue;
        }
        if (unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace hexhive
