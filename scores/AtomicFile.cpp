#include "scores/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace hexhive {
namespace {

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target)
        : name_(target.string() + ".tmp-XXXXXX") {
        fd_ = mkstemp(name_.data());
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!committed_) {
            unlink(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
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

std::string Because(const char* what, const std::string& name) {
    return std::string(what) + " " + name + ": " +
           (errno != 0 ? std::strerror(errno) : "interrupted");
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& error, const WriteStepHook& hook) {
    const auto step = [&](WriteStep s) {
        errno = 0;
        return !hook || hook(s);
    };
    if (!step(WriteStep::Create)) {
        error = Because("cannot create a temporary file for", path.string());
        return false;
    }
    TemporaryFile temp(path);
    if (temp.fd() < 0) {
        error = Because("cannot create a temporary file for", path.string());
        return false;
    }
    if (!WriteAll(temp.fd(), bytes, step)) {
        error = Because("cannot write", temp.name());
        return false;
    }
    if (!step(WriteStep::Flush) || fsync(temp.fd()) != 0) {
        error = Because("cannot flush", temp.name());
        return false;
    }
    if (!step(WriteStep::Close) || !temp.Close()) {
        error = Because("cannot close", temp.name());
        return false;
    }
    if (!step(WriteStep::Rename) || std::rename(temp.name().c_str(), path.c_str()) != 0) {
        error = Because("cannot replace", path.string());
        return false;
    }
    temp.Commit();
    // The new file is in place; syncing the folder makes the rename itself durable.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (step(WriteStep::SyncFolder)) {
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return true;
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

} // namespace hexhive
