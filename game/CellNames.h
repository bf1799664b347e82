#pragma once
// Names of the cells a player can hold in mind: the board's nine rows lettered A
// (top) to I (bottom), and each cell numbered from the west within its row, so
// the centre is E5 and the corners are A1, A5, E1, E9, I1 and I5.

#include "game/BoardGeometry.h"

#include <array>
#include <string>
#include <vector>

namespace hexhive {

inline constexpr int kCellRows = 9;

struct BoardRows {
    std::array<std::vector<int>, kCellRows> cells; // each row from the west
    std::array<int, NumCells> row{};               // 0 (A) to 8 (I)
    std::array<int, NumCells> place{};             // 0-based from the west
};
[[nodiscard]] const BoardRows& Rows();

[[nodiscard]] std::string CellName(int cell);

} // namespace hexhive
