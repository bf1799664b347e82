#pragma once
// What happened on the board, in the order it happened, for whoever tells the
// player about it (a screen reader, a log). The board only records; it never
// reads these back.

#include <cstdint>
#include <variant>
#include <vector>

namespace hexhive {

enum class ShapeKind {
    Ring,    // six around a centre
    Line,    // five to nine in a row
    Star,    // a centre and three neighbours two directions apart
    Diamond, // two triangles sharing a side
};

struct ClearedShape {
    ShapeKind kind;
    int balls; // the shape's balls besides the one that completed it
    std::int64_t points;
    std::vector<int> cells; // every cell it emptied, the completing one included
    int centre = -1;        // a ring's centre cell
};

struct PlacedBall {
    int cell;
    int color;
};

struct BallSelected {
    int cell;
    int color;
};
struct SelectionDropped {
    int cell;
    int color;
};
struct NoPathTo {
    int cell;
};
struct BallLanded {
    int cell;
    int color;
};
struct BallsAdded {
    std::vector<PlacedBall> balls;
};
struct ShapesCleared {
    std::vector<ClearedShape> shapes;
    int balls;           // every ball removed, the completing one included
    std::int64_t points; // of all the shapes together
    std::int64_t score;  // the displayed score after them
    int cell = -1;       // the ball that completed them
};
struct BoardEmptied {
    std::int64_t bonus;
    std::int64_t score;
};
struct GameEnded {
    std::int64_t score;
};

using BoardEvent = std::variant<BallSelected, SelectionDropped, NoPathTo, BallLanded, BallsAdded,
                                ShapesCleared, BoardEmptied, GameEnded>;

} // namespace hexhive
