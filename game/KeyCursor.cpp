/*
 * Moves a cell index along the neighbour table; plain hops and Place clear the sideways lean,
 * while vertical steps set it by the side they took.
 */
#include "game/KeyCursor.h"

#include <cstddef>

namespace hexhive {

bool KeyCursor::Move(CursorStep step) {
    switch (step) {
    case CursorStep::West:
        return MoveTo(West);
    case CursorStep::East:
        return MoveTo(East);
    case CursorStep::NorthWest:
        return MoveTo(NorthWest);
    case CursorStep::NorthEast:
        return MoveTo(NorthEast);
    case CursorStep::SouthWest:
        return MoveTo(SouthWest);
    case CursorStep::SouthEast:
        return MoveTo(SouthEast);
    case CursorStep::Up:
        return MoveVertically(NorthWest, NorthEast);
    case CursorStep::Down:
        return MoveVertically(SouthWest, SouthEast);
    }
    return false;
}

void KeyCursor::Place(int cell) {
    // A number off the board is ignored, and the lean is then kept as well.
    if (cell >= 0 && cell < NumCells) {
        cell_ = cell;
        westOfColumn_ = false;
    }
}

bool KeyCursor::MoveTo(int direction) {
    const int next =
        NearTable()[static_cast<std::size_t>(cell_)][static_cast<std::size_t>(direction)];
    if (next == kNoCell) {
        return false;
    }
    cell_ = next;
    // A hop of its own starts a new column where the cursor now stands.
    westOfColumn_ = false;
    return true;
}

bool KeyCursor::MoveVertically(int westward, int eastward) {
    const NearList& near = NearTable()[static_cast<std::size_t>(cell_)];
    const bool leanEast = westOfColumn_;
    const int due = leanEast ? eastward : westward;
    const int other = leanEast ? westward : eastward;
    for (const int direction : {due, other}) {
        const int next = near[static_cast<std::size_t>(direction)];
        if (next != kNoCell) {
            cell_ = next;
            // Remembers the side taken, not the side due. Up from a fresh column goes north-west
            // and the next Up north-east, which ends two rows straight up; where only the eastward
            // cell exists, the flag ends false and west is tried again.
            westOfColumn_ = direction == westward;
            return true;
        }
    }
    return false;
}

} // namespace hexhive
