#pragma once
// The commands of hexhive-rules, apart from argument parsing and printing.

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

} // namespace hexhive
