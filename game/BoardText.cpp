/*
 * Turns a position text into board cells and back, one character per cell in cell order; loading
 * takes the text as already checked by the validity test.
 */
#include "game/BoardText.h"
#include "game/At.h"

namespace hexhive {

bool IsValidBoardText(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(NumCells)) {
        return false;
    }
    for (const char ch : text) {
        const bool ball = ch >= '1' && ch <= '9';
        if (!ball && ch != '.' && ch != 'x') {
            return false;
        }
    }
    return true;
}

void LoadBoardText(HexBoard& board, std::string_view text) {
    board.ClearForPosition();
    for (int k = 0; k < NumCells; ++k) {
        const char ch = At(text, k);
        if (ch == 'x') {
            board.PlaceVanishingBall(k);
        } else if (ch != '.') {
            // Valid text leaves only digits here, so '7' - '0' gives colour 7.
            board.PlaceStandingBall(k, ch - '0');
        }
    }
}

std::string BoardText(const HexBoard& board) {
    std::string text(static_cast<std::size_t>(NumCells), '.');
    for (int k = 0; k < NumCells; ++k) {
        const Cell& c = board.cell(k);
        // A cleared ball keeps its clip but has isBall false and colour 0, so isBall must be
        // tested before the colour is written.
        if (c.isBall && c.Ball) {
            At(text, k) = static_cast<char>('0' + c.Ball->color);
        } else if (c.Ball) {
            At(text, k) = 'x';
        }
    }
    return text;
}

} // namespace hexhive
