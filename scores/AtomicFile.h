#pragma once
// Replacing a file so that a crash or a full disk at any moment leaves either
// the old file or the new one, whole: write a temporary file beside it, flush
// it to disk, rename it over the old one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace hexhive {

enum class WriteStep { Create, Write, Flush, Close, Rename, SyncFolder };

// Called before each step; returning false makes that step fail. Tests use it
// to interrupt a write at every point.
using WriteStepHook = std::function<bool(WriteStep)>;

struct WriteResult {
    bool ok = false;
    // Written over the old file because no temporary file could be made
    // beside it (a read-only folder): a crash meanwhile would damage it.
    bool inPlace = false;
    // Why the write failed, or why it was made in place.
    std::string error;
    // The system's reason for a failure, when there is one.
    int systemError = 0;
};

// Follows `path` through symbolic links to the name they finally lead to,
// which need not exist yet. A path that is no link comes back unchanged.
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

// Replaces the file `path` leads to (through links, which stay as they are)
// and keeps its permission bits; a new file gets 0666 less the umask. Where
// the folder refuses a temporary file but the file itself may be written, it
// is written in place. On failure the temporary file is gone and the old file
// is untouched.
WriteResult WriteFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes,
                                const WriteStepHook& hook = {});

// Moves a file to the first free name "<path>.damaged", "<path>.damaged-2", ...
// so that no earlier copy is overwritten. Returns the new path, or an empty
// one with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error);

// Removes the temporary files "<path>.tmp-PID-N" that writers of `path` left
// behind when they were killed: only those whose process no longer exists.
// Returns how many were removed.
int RemoveLeftTemporaries(const std::filesystem::path& path);

} // namespace hexhive
