#pragma once
// The board as the game draws it, in SVG for a page: the cell faces, each ball in
// its colours with its colour mark, and the move just made.

#include "game/HexBoard.h"

#include <string>
#include <string_view>

namespace hexhive::results {

// `colours`: 0 for a free cell, 1 to 9 for a ball's colour. `from` and `to`, when
// not kNoCell, are the cells of the move just made. `labelId` names the element
// that says in words what the picture shows.
[[nodiscard]] std::string BoardSvg(const BoardColours& colours, int from, int to,
                                   std::string_view labelId);

} // namespace hexhive::results
