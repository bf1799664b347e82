#pragma once
// Runs a piece of a test as an ordinary user. The tests run as root here and
// in CI, and root ignores file modes, so a read-only folder is only read-only
// to a process that dropped its privileges.

#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace hexhive::test {

struct ChildResult {
    int exitStatus = -1;
    std::string output; // what the body wrote into its text
};

// Forks; the child becomes the user `uid` with the one group `gid` (when
// started as root), runs `body` and exits with its return value, handing back
// the text the body filled in. Nothing when that cannot be done; `why` then
// says why.
inline std::optional<ChildResult>
RunAsUser(uid_t uid, gid_t gid, const std::function<int(std::string&)>& body, std::string& why) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    constexpr int kCannotDrop = 125;
    const pid_t child = fork();
    if (child < 0) {
        why = "no fork";
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(kCannotDrop);
        }
        std::string output;
        const int status = body(output);
        for (std::size_t done = 0; done < output.size();) {
            const ssize_t n = write(pipeFds[1], output.data() + done, output.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        _exit(status); // no exit handlers, no test framework teardown in the child
    }
    close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        why = "the unprivileged child died";
        result.exitStatus = -1;
        return result;
    }
    result.exitStatus = WEXITSTATUS(status);
    if (result.exitStatus == kCannotDrop) {
        why = "could not drop root's privileges (setuid refused)";
        return std::nullopt;
    }
    return result;
}

// The same as "nobody" (when started as root; otherwise as oneself).
inline std::optional<ChildResult> RunUnprivileged(const std::function<int(std::string&)>& body,
                                                  std::string& why) {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0) {
            why = "no user \"nobody\" to drop root's privileges to";
            return std::nullopt;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    return RunAsUser(uid, gid, body, why);
}

} // namespace hexhive::test
