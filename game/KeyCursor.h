#pragma once
// The keyboard cursor on the board: one cell, moved a hop at a time along the
// neighbour table. Up and down have no hex direction of their own; they lean
// west and east in turn, so that holding one walks a column instead of a diagonal.

#include "game/BoardGeometry.h"

namespace hexhive {

enum class CursorStep {
    West,
    East,
    NorthWest,
    NorthEast,
    SouthWest,
    SouthEast,
    Up,   // the upper neighbour: north-west and north-east in turn
    Down, // the lower neighbour: south-west and south-east in turn
};

class KeyCursor {
  public:
    static constexpr int kStartCell = 0; // the centre

    [[nodiscard]] int Cell() const { return cell_; }
    // Moves one hop; at the board's edge the cursor stays where it is, except that
    // up and down take the other upper (lower) neighbour when the one due is missing.
    // Returns whether the cursor moved.
    bool Move(CursorStep step);
    // Puts the cursor on a cell (0 to 60), starting a fresh column there.
    void Place(int cell);

  private:
    bool MoveTo(int direction);
    bool MoveVertically(int westward, int eastward);

    int cell_ = kStartCell;
    // Half a cell west of the column the vertical steps walk: the next one leans east.
    bool westOfColumn_ = false;
};

} // namespace hexhive
