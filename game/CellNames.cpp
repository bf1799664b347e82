/*
 * Builds, on the first request, a table of the board's rows from the cell positions, and reads
 * cell names out of it.
 */
#include "game/CellNames.h"

#include <algorithm>
#include <cmath>

namespace hexhive {

const BoardRows& Rows() {
    static const BoardRows rows = [] {
        BoardRows built;
        for (int k = 0; k < NumCells; ++k) {
            const double offset = (CellPosition(k).y - CellPosition(0).y) / kRowStepY;
            // Rounding absorbs floating-point error in the positions. Adding 4 makes the topmost
            // row 0: the centre's offset 0 gives row 4, letter E, and offset -4 gives row 0,
            // letter A.
            const int row = static_cast<int>(std::lround(offset)) + kCellRows / 2;
            built.cells.at(static_cast<std::size_t>(row)).push_back(k);
        }
        for (std::size_t row = 0; row < built.cells.size(); ++row) {
            auto& cells = built.cells.at(row);
            // Cells were added in ring-number order, so they need sorting by x before their index
            // can serve as the place.
            std::sort(cells.begin(), cells.end(),
                      [](int a, int b) { return CellPosition(a).x < CellPosition(b).x; });
            for (std::size_t place = 0; place < cells.size(); ++place) {
                const auto k = static_cast<std::size_t>(cells[place]);
                built.row.at(k) = static_cast<int>(row);
                built.place.at(k) = static_cast<int>(place);
            }
        }
        return built;
    }();
    return rows;
}

std::string CellName(int cell) {
    if (cell < 0 || cell >= NumCells) {
        return "off the board";
    }
    const auto k = static_cast<std::size_t>(cell);
    std::string name(1, static_cast<char>('A' + Rows().row.at(k)));
    name += std::to_string(Rows().place.at(k) + 1);
    return name;
}

} // namespace hexhive
