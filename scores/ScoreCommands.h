#pragma once
// The host's three score commands: each loads the score file into a fresh
// table, does its one job and forgets the table again.

#include "scores/ScoresTable.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

namespace hexhive {

// A write into the scene: a display path and its new text (8-bit).
using SetVariableFn = std::function<void(const std::string& path, const std::string& value)>;

struct ScoreStore {
    std::filesystem::path file = "table.dat";
    CipherKey key = DefaultFileKey();
    // A checksum mismatch is reported here ("CRC error! stored != computed");
    // null keeps quiet.
    std::ostream* checksumReport = &std::cout;
    // A damaged file moved aside and a failed write are reported here.
    std::ostream* problems = &std::cerr;
};

// "score": adds the result "date\tname\tscore" and rewrites the file.
void CommandScore(const ScoreStore& store, std::string_view argument);
// "getscore": writes the level's best results (at most ten rows) into the score table window.
void CommandGetScore(const ScoreStore& store, std::string_view levelLetter,
                     const SetVariableFn& setVariable);
// "names": writes the name of the level's best result into the score save window.
void CommandNames(const ScoreStore& store, std::string_view levelLetter,
                  const SetVariableFn& setVariable);

// Runs one of the three commands by name; returns false when the name is none of them.
bool RunScoreCommand(const ScoreStore& store, std::string_view name, std::string_view argument,
                     const SetVariableFn& setVariable);

} // namespace hexhive
