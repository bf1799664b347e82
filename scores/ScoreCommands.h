#pragma once
// The host's three score commands: each loads the score file into a fresh
// table, does its one job and forgets the table again.

#include "scores/FileLock.h"
#include "scores/ScoresTable.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace hexhive {

// A write into the scene: a display path and its new text (8-bit).
using SetVariableFn = std::function<void(const std::string& path, const std::string& value)>;

struct ScoreStore {
    std::filesystem::path file = "table.dat";
    CipherKey key = DefaultFileKey();
    // A checksum mismatch is reported here ("CRC error! stored != computed"), a
    // diagnostic like the problems below; null keeps quiet.
    std::ostream* checksumReport = &std::cerr;
    // A file that cannot be read, a damaged file moved aside, a save made in
    // place and a failed save are reported here, one line each.
    std::ostream* problems = &std::cerr;
    // How long "score" waits for another game's save to finish.
    LockWait lockWait;
    // The largest file read or written.
    std::uintmax_t sizeLimit = kLargestScoreFile;
};

// What a command met. The game does not look; the tool makes it its exit status.
struct CommandOutcome {
    bool loaded = true; // false: a file was there but gave no table
    bool saved = true;  // false: "score" could not store its result
    // Why "score" stored nothing, in a few words for the player.
    std::string whyNotSaved;
    [[nodiscard]] bool ok() const { return loaded && saved; }
};

// "score": adds the result "date\tname\tscore" and rewrites the file, all
// under the file's lock, so that results saved at the same time all stay.
CommandOutcome CommandScore(const ScoreStore& store, std::string_view argument);
// "getscore": writes the level's best results (at most ten rows) into the score table window.
CommandOutcome CommandGetScore(const ScoreStore& store, std::string_view levelLetter,
                               const SetVariableFn& setVariable);
// "names": writes the name of the level's best result into the score save window.
CommandOutcome CommandNames(const ScoreStore& store, std::string_view levelLetter,
                            const SetVariableFn& setVariable);

// Runs one of the three commands by name; nothing when the name is none of them.
std::optional<CommandOutcome> RunScoreCommand(const ScoreStore& store, std::string_view name,
                                              std::string_view argument,
                                              const SetVariableFn& setVariable);

} // namespace hexhive
