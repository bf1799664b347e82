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

// On failure `error` says why, the temporary file is gone and the old file
// is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& error, const WriteStepHook& hook = {});

// Moves a file to the first free name "<path>.damaged", "<path>.damaged-2", ...
// so that no earlier copy is overwritten. Returns the new path, or an empty
// one with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error);

} // namespace hexhive
