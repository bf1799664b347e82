#include "scores/TableLinks.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace hexhive {
namespace {

// As many hops as the system allows before it reports a loop.
constexpr int kMostHops = 40;

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? "." : folder;
}

std::vector<gid_t> GroupsOf(uid_t uid) {
    std::vector<gid_t> groups;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return groups; // no entry: the user counts only by its number
    }
    int count = 32;
    for (int tries = 0; tries < 4; ++tries) {
        groups.resize(static_cast<std::size_t>(count));
        const int want = count;
        if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
        count = std::max(count, want * 2);
    }
    return {entry.pw_gid};
}

std::string LinkOwnerText(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    return entry != nullptr ? std::string(entry->pw_name) : "user " + std::to_string(uid);
}

} // namespace

bool UserMayWrite(uid_t uid, const struct stat& st) {
    if (uid == 0) {
        return true;
    }
    if (st.st_uid == uid) {
        return (st.st_mode & S_IWUSR) != 0;
    }
    const std::vector<gid_t> groups = GroupsOf(uid);
    if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end()) {
        return (st.st_mode & S_IWGRP) != 0;
    }
    return (st.st_mode & S_IWOTH) != 0;
}

TablePath FollowTableLinks(const std::filesystem::path& path, uid_t saver) {
    TablePath result;
    std::vector<uid_t> linkOwners;
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMostHops; ++hop) {
        struct stat link {};
        if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            break;
        }
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) {
            break;
        }
        const std::filesystem::path folder = FolderOf(current);
        struct stat shared {};
        // In a sticky folder open to everyone, anyone may plant a link: only the
        // folder's owner's and the saver's own are trusted.
        if (stat(folder.c_str(), &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 &&
            (shared.st_mode & S_IWOTH) != 0 && link.st_uid != shared.st_uid &&
            link.st_uid != saver) {
            result.refusal = current.string() + " is a link that " + LinkOwnerText(link.st_uid) +
                             " left in the shared folder " + folder.string() +
                             "; it is not followed";
            return result;
        }
        linkOwners.push_back(link.st_uid);
        result.throughLink = true;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    result.target = current;
    if (saver != 0) {
        return result; // the system keeps an ordinary user to its own rights
    }
    // Root may write anywhere: through another user's link only where that
    // user could have written by themselves.
    struct stat where {};
    const bool exists = lstat(current.c_str(), &where) == 0;
    if (!exists && stat(FolderOf(current).c_str(), &where) != 0) {
        return result; // nowhere to write: the save fails on its own
    }
    for (const uid_t owner : linkOwners) {
        if (!UserMayWrite(owner, where)) {
            result.refusal = path.string() + " is a link of " + LinkOwnerText(owner) + " to " +
                             current.string() + ", which " + LinkOwnerText(owner) +
                             " may not write; root does not write there for them";
            return result;
        }
    }
    return result;
}

} // namespace hexhive
