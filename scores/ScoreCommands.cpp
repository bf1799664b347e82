#include "scores/ScoreCommands.h"

#include "channel/CommandChannel.h"
#include "scores/TableLinks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hexhive {
namespace {

// Loads the store's file into a fresh table; a failed load leaves it empty.
LoadResult Load(const ScoreStore& store, TScoresTable& table) {
    const LoadResult result = table.LoadFromFile(store.file);
    if (result.status == LoadStatus::ChecksumMismatch && store.checksumReport) {
        *store.checksumReport << "CRC error! " << result.storedChecksum
                              << " != " << result.computedChecksum << "\n";
    }
    return result;
}

void Report(const ScoreStore& store, const std::string& line) {
    if (store.problems) {
        *store.problems << line << "\n";
    }
}

std::string Unreadable(const ScoreStore& store, const LoadResult& loaded) {
    return "score file " + store.file.string() + " could not be read (" + DescribeLoad(loaded) +
           ")";
}

// Loads for a listing: a file that gives no table lists nothing, and says why.
CommandOutcome LoadForListing(const ScoreStore& store, TScoresTable& table) {
    table.SetSizeLimit(store.sizeLimit);
    CommandOutcome outcome;
    if (const TablePath where = FollowTableLinks(store.file, geteuid()); !where.refusal.empty()) {
        Report(store, "score file " + store.file.string() + " not read: " + where.refusal);
        outcome.loaded = false;
        return outcome;
    }
    const LoadResult loaded = Load(store, table);
    if (loaded.failed()) {
        Report(store, Unreadable(store, loaded) + "; it counts as empty");
    }
    outcome.loaded = !loaded.failed();
    return outcome;
}

// The file that "score" locks, moves aside and replaces: the one a link leads
// to when that is a regular file or not there yet; otherwise the name itself,
// so that a link to a device or a folder is moved aside, never what it names.
std::filesystem::path TableFile(const std::filesystem::path& file, const TablePath& where) {
    struct stat st {};
    if (lstat(where.target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
        return where.target;
    }
    return file;
}

// A file reached through a link that does not read as a table is someone's
// other file: it is never moved aside or replaced.
bool IsForeignFileBehindALink(const std::filesystem::path& file, const ScoreStore& store,
                              const TablePath& where, const LoadResult& loaded) {
    return where.throughLink && file != store.file && loaded.damaged();
}

std::string ForeignFile(const ScoreStore& store, const std::filesystem::path& file,
                        const LoadResult& loaded) {
    return store.file.string() + " is a link to " + file.string() + ", which is no score table (" +
           DescribeLoad(loaded) + "); it is left as it was";
}

// A result matches a level letter when its name's second character is that letter.
bool Matches(const std::string& name, std::string_view levelLetter) {
    return levelLetter.size() == 1 && name.size() >= 2 && name[1] == levelLetter[0];
}

// The name without its four-character level tag.
std::string ShownName(const std::string& name) {
    return name.size() < 5 ? "" : name.substr(4);
}

} // namespace

CommandOutcome CommandScore(const ScoreStore& store, std::string_view argument) {
    CommandOutcome outcome;
    const std::string shortName = store.file.filename().string();
    const auto fail = [&](const std::string& line, std::string why) {
        Report(store, "score file " + store.file.string() + " not saved: " + line +
                          "; the new result is not stored");
        outcome.saved = false;
        outcome.whyNotSaved = std::move(why);
        return outcome;
    };
    const TablePath where = FollowTableLinks(store.file, geteuid());
    if (!where.refusal.empty()) {
        return fail(where.refusal, shortName + " is a link that is not followed");
    }
    const std::filesystem::path file = TableFile(store.file, where);
    if (where.throughLink && file != store.file) {
        // Looked at before the lock, so that not even a lock file is made
        // beside a file that is not the game's.
        TScoresTable first(store.key);
        first.SetSizeLimit(store.sizeLimit);
        if (const LoadResult looked = first.LoadFromFile(file);
            IsForeignFileBehindALink(file, store, where, looked)) {
            outcome.loaded = false;
            return fail(ForeignFile(store, file, looked),
                        shortName + " leads to a file that is no score table");
        }
    }
    const FileLock lock = FileLock::ForUpdate(file, store.lockWait);
    if (lock.outcome() == LockOutcome::TimedOut) {
        return fail(lock.problem() + " for " + std::to_string(store.lockWait.limit.count()) + " ms",
                    "another game is saving");
    }
    if (lock.outcome() == LockOutcome::Unavailable) {
        Report(store, "score file " + store.file.string() +
                          " saved without a lock, as none could be taken: " + lock.problem());
    }
    TScoresTable table(store.key);
    table.SetSizeLimit(store.sizeLimit);
    const LoadResult loaded = Load(store, table);
    outcome.loaded = !loaded.failed();
    if (IsForeignFileBehindALink(file, store, where, loaded)) {
        return fail(ForeignFile(store, file, loaded),
                    shortName + " leads to a file that is no score table");
    }
    if (loaded.failed() && !loaded.damaged()) {
        // Not shown to be damaged: replacing it could lose every result in it.
        return fail("could not be read (" + DescribeLoad(loaded) + "); it is left as it was",
                    "cannot read " + shortName + " (" +
                        (loaded.systemError != 0 ? std::string(std::strerror(loaded.systemError))
                                                 : std::string(DescribeLoadStatus(loaded.status))) +
                        ")");
    }
    struct stat st {};
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        // Its owner made it read-only: replacing it would undo that.
        return fail("this user may not write it (" + std::string(std::strerror(errno)) + ")",
                    shortName + " is read-only");
    }
    if (loaded.failed()) {
        std::string error;
        const std::filesystem::path aside = MoveAside(file, error);
        if (aside.empty()) {
            return fail(Unreadable(store, loaded) + " and " + error,
                        shortName + " is damaged and cannot be moved aside");
        }
        Report(store, Unreadable(store, loaded) + "; moved it to " + aside.string());
    }
    RemoveLeftTemporaries(file);
    table.AddResult(argument);
    // The file the links lead to, checked above; the links stay as they are.
    const WriteResult saved = table.SaveToFile(file);
    if (!saved.ok) {
        return fail(saved.error,
                    saved.systemError == EFBIG
                        ? shortName + " is full"
                        : "cannot write " + shortName +
                              (saved.systemError != 0
                                   ? " (" + std::string(std::strerror(saved.systemError)) + ")"
                                   : ""));
    }
    if (saved.inPlace) {
        Report(store, "score file " + store.file.string() +
                          " saved in place, not atomically: " + saved.error);
    }
    return outcome;
}

CommandOutcome CommandGetScore(const ScoreStore& store, std::string_view levelLetter,
                               const SetVariableFn& setVariable) {
    TScoresTable table(store.key);
    const CommandOutcome outcome = LoadForListing(store, table);
    int row = 0;
    table.WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        if (!Matches(name, levelLetter)) {
            return true;
        }
        if (++row > channel::kTableRows) {
            return false;
        }
        setVariable(channel::TableFieldPath(channel::kRowDate, row), date);
        setVariable(channel::TableFieldPath(channel::kRowName, row), ShownName(name));
        setVariable(channel::TableFieldPath(channel::kRowScore, row), std::to_string(score));
        return true;
    });
    return outcome;
}

CommandOutcome CommandNames(const ScoreStore& store, std::string_view levelLetter,
                            const SetVariableFn& setVariable) {
    TScoresTable table(store.key);
    const CommandOutcome outcome = LoadForListing(store, table);
    table.WalkBestFirst([&](std::int32_t, const std::string&, const std::string& name) {
        if (!Matches(name, levelLetter)) {
            return true;
        }
        setVariable(channel::NameFieldPath(), ShownName(name));
        return false;
    });
    return outcome;
}

std::optional<CommandOutcome> RunScoreCommand(const ScoreStore& store, std::string_view name,
                                              std::string_view argument,
                                              const SetVariableFn& setVariable) {
    if (name == channel::kScore) {
        return CommandScore(store, argument);
    }
    if (name == channel::kGetScore) {
        return CommandGetScore(store, argument, setVariable);
    }
    if (name == channel::kNames) {
        return CommandNames(store, argument, setVariable);
    }
    return std::nullopt;
}

} // namespace hexhive
