#pragma once
// Following a link to the score table only where that cannot be turned against
// the player: a link someone else left in a shared sticky folder is not
// followed (the rule the kernel's protected_symlinks applies), and root never
// writes through a link into a place the link's owner could not write.

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace hexhive {

struct TablePath {
    // Where the links lead; the name itself when it is no link.
    std::filesystem::path target;
    bool throughLink = false;
    // Why the links must not be followed; empty when they may.
    std::string refusal;
};

// Follows `path` hop by hop for the user `saver`, checking each link.
[[nodiscard]] TablePath FollowTableLinks(const std::filesystem::path& path, uid_t saver);

// Whether the user `uid` (with the groups its password entry gives it) may
// write the file or folder `st` describes, by its permission bits alone.
[[nodiscard]] bool UserMayWrite(uid_t uid, const struct stat& st);

} // namespace hexhive
