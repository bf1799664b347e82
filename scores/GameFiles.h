#pragma once
// The files that keep games beside the score table: the game under way
// ("game.rec", replaced whole after each move) and the records of saved results
// ("records.dat", one line a result: level letter, date, shown name, score and
// record, tab-separated, newest last). The table's own file is left as it is, so
// that older builds and tools read it as before.

#include <cstddef>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace hexhive {

struct GameFiles {
    std::filesystem::path game = "game.rec";
    std::filesystem::path records = "records.dat";
    // A game set aside and a file that cannot be written are reported here, one line each.
    std::ostream* problems = &std::cerr;
    // The records of the latest results kept; older ones go (the table keeps at
    // most ten a name and level).
    std::size_t keptRecords = 1000;
};

// The kept game's text, or none when there is no file. A file too large for any
// kept game comes back cut, so that reading it fails as damaged.
[[nodiscard]] std::optional<std::string> ReadSavedGame(const GameFiles& files);
// Replaces the kept game atomically; an empty text removes it. False on failure,
// which is reported.
bool WriteSavedGame(const GameFiles& files, std::string_view text);
// Moves a kept game that cannot be taken up out of the way, saying so in one line.
void SetSavedGameAside(const GameFiles& files, std::string_view why);

// Keeps a result's record: `scoreArgument` is the "score" command's argument
// ("date<TAB>(l) name<TAB>score").
bool KeepResultRecord(const GameFiles& files, std::string_view scoreArgument,
                      std::string_view record);
// The record kept with a result (level 0 to 2, date, shown name, score), newest
// first, or "".
[[nodiscard]] std::string FindResultRecord(const GameFiles& files, int opLevel,
                                           std::string_view date, std::string_view name,
                                           std::string_view score);

} // namespace hexhive
