#pragma once
// The fixed shape of the board: 61 hexagonal cells numbered ring by ring from
// the centre, their positions in board units, the drawing order, the
// neighbour table and the point-to-cell test of a press.

#include <array>

namespace hexhive {

inline constexpr int NumCells = 61;
inline constexpr int kNoCell = -1; // "none": off the board, or nothing selected

// Direction index, clockwise on screen from east.
enum Direction : int {
    East = 0,
    SouthEast = 1,
    SouthWest = 2,
    West = 3,
    NorthWest = 4,
    NorthEast = 5
};
inline constexpr int kDirections = 6;
[[nodiscard]] constexpr int Opposite(int direction) {
    return (direction + 3) % 6;
}

// One of the three axes, named by its pair of directions in the order a line is walked.
struct Axis {
    int first;
    int second;
};
inline constexpr std::array<Axis, 3> kAxes{
    {{East, West}, {SouthEast, NorthWest}, {NorthEast, SouthWest}}};

struct Point {
    double x = 0;
    double y = 0;
};

// Board units: pixels inside the board clip before its scale, y downward.
inline constexpr Point kBoardOrigin{347.1, 295.55}; // where the board stands on the stage
inline constexpr double kBoardScale = 0.9557;
[[nodiscard]] constexpr Point BoardPointFromStage(Point stage) {
    return {(stage.x - kBoardOrigin.x) / kBoardScale, (stage.y - kBoardOrigin.y) / kBoardScale};
}

inline constexpr double kFaceWidth = 64.55;
inline constexpr double kFaceHeight = 74.1;
// The cell's face hangs this far below the cell's origin; the face is what the
// player aims at, so its hit area is centred on the face, not on the origin.
inline constexpr double kFaceDrop = 1.1;
inline constexpr double kRowStepX = 64.4;
inline constexpr double kRowStepY = 55.6;
inline constexpr Point kGridOrigin{-0.9, 3.3};

// Step of one hop in board units, by direction.
[[nodiscard]] Point DirectionStep(int direction);

// Ring of a cell (0 to 4) and its grid point: the grid origin plus its numbering walk.
[[nodiscard]] int RingOf(int cell);
[[nodiscard]] Point GridPoint(int cell);
// The exact position of a cell's centre, where its clip stands and the carrier walks.
[[nodiscard]] Point CellPosition(int cell);
// The centre of the cell's face as drawn, kFaceDrop below its position.
[[nodiscard]] Point FaceCentre(int cell);

// The cells in drawing order: a later one is drawn over an earlier one.
[[nodiscard]] const std::array<int, NumCells>& PlacementList();

using NearList = std::array<int, kDirections>;
// Entry i is the cell one step away in direction i, or kNoCell.
[[nodiscard]] const std::array<NearList, NumCells>& NearTable();

// Whether a point lies in the cell's face rectangle and in its hit band
// (the middle three quarters of the face height, upper edge included).
[[nodiscard]] bool InHitArea(int cell, Point p);
// The one cell that takes a press at p, or kNoCell. Where the rectangles of two
// neighbours overlap by a sliver, the cell whose face centre is nearer takes the point
// (the lower number on an exact tie), so a press never goes to two cells.
[[nodiscard]] int CellAtPoint(Point p);

} // namespace hexhive
