/*
 * Parks a result's argument text in a file of its own beside the table, and later feeds such files
 * back through the normal score command. The two halves agree only through the shared file name
 * prefix and folder. A parked file is removed only after the command reports its result as saved,
 * so one that fails again stays for another try.
 */
#include "scores/KeptResults.h"

#include "scores/AtomicFile.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace hexhive {
namespace {

// Far more than a date, a name and a score take.
constexpr std::size_t kLargestKept = 4096;

std::string Prefix(const ScoreStore& store) {
    return store.file.filename().string() + ".unsaved-";
}

// A bare name such as "table.dat" has an empty parent path, which cannot be opened as a directory;
// "." stands for it.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

void Report(const ScoreStore& store, const std::string& line) {
    if (store.problems) {
        *store.problems << line << "\n";
    }
}

// The kept text, when the file is this user's own regular file of sane size: a
// file another user left in a shared folder is not taken for the player's.
bool ReadKept(const std::filesystem::path& path, std::string& text) {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps a FIFO of that
    // name from stalling the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              static_cast<std::size_t>(st.st_size) <= kLargestKept;
    if (ok) {
        // One byte more than allowed is asked for, so a file that grew after fstat shows itself:
        // 4097 bytes read means refusal, not a silently cut result.
        text.resize(kLargestKept + 1);
        const ssize_t got = read(fd, text.data(), text.size());
        ok = got >= 0 && static_cast<std::size_t>(got) <= kLargestKept;
        text.resize(ok ? static_cast<std::size_t>(got) : 0);
    }
    close(fd);
    return ok;
}

} // namespace

std::filesystem::path KeepForLater(const ScoreStore& store, std::string_view argument) {
    // Process id and serial together keep names apart between running processes and between calls
    // within one, from several threads too.
    static std::atomic<unsigned> serial{0};
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(argument.data()), argument.size());
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path kept =
            FolderOf(store.file) /
            (Prefix(store) + std::to_string(getpid()) + "-" + std::to_string(serial++));
        std::error_code ec;
        // symlink_status looks at the name itself, so even a dangling link counts as taken and the
        // next serial is tried.
        if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) {
            continue;
        }
        const WriteResult written = WriteFileAtomically(kept, bytes);
        if (!written.ok) {
            Report(store, "result not kept for the next start either: " + written.error);
            return {};
        }
        Report(store, "result kept in " + kept.string() + "; it is stored at the next start");
        return kept;
    }
    Report(store, "result not kept for the next start either: no free name");
    return {};
}

int StoreKeptResults(const ScoreStore& store) {
    const std::string prefix = Prefix(store);
    std::error_code ec;
    // Names are gathered before anything is stored, because storing creates and removes files in
    // this same folder while the iterator would still be walking it.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(store.file), ec)) {
        const std::string name = entry.path().filename().string();
        // Not a keeper's temporary file, which may be half written.
        if (name.starts_with(prefix) && name.find(".tmp-") == std::string::npos) {
            kept.push_back(entry.path());
        }
    }
    int stored = 0;
    for (const auto& path : kept) {
        std::string argument;
        if (!ReadKept(path, argument)) {
            continue;
        }
        if (CommandScore(store, argument).saved) {
            std::filesystem::remove(path, ec);
            Report(store, "stored the result kept in " + path.string());
            ++stored;
        }
    }
    return stored;
}

} // namespace hexhive
