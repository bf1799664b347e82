#pragma once
// A position as text, for tests and for studying positions: 61 characters,
// character i for cell ci: '.' free, '1' to '9' a standing ball of that colour,
// 'x' a vanishing ball (no longer a ball of the board, its clip still shrinking).

#include "game/HexBoard.h"

#include <string>
#include <string_view>

namespace hexhive {

[[nodiscard]] bool IsValidBoardText(std::string_view text);
// Replaces the board's position; the text must be valid.
void LoadBoardText(HexBoard& board, std::string_view text);
[[nodiscard]] std::string BoardText(const HexBoard& board);

} // namespace hexhive
