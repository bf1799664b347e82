#pragma once
// The commands of hexhive-rules, apart from argument parsing and printing.

#include "game/GameRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace hexhive {

// "clear": ClearLines on cell k with a displayed score of 0.
// Returns "points=P removed=A,B board=BOARD2".
[[nodiscard]] std::string RunClear(std::string_view board, int k);

// "path": selects the ball on from, presses to, runs ticks until the move ends.
// Returns "walk=FROM,...,TO" or "nopath".
[[nodiscard]] std::string RunPath(std::string_view board, int from, int to);

// "moves": every move the position allows that clears a shape, one a line, as
// "FROM TO POINTS" with the cells named by row and place ("E5 E6 4"); none: "".
[[nodiscard]] std::string RunMoves(std::string_view board);

// "replay": the record's replay, as "score=S end=running|board full level=L autoclear=on|off
// moves=M" and "board=BOARD" on the next line; or the reason the record is refused.
[[nodiscard]] RecordOutcome<std::string> RunReplay(std::string_view record);

// "names": each cell's number and name, one a line ("0 E5").
[[nodiscard]] std::string RunNames();

} // namespace hexhive
