#pragma once
// Plane geometry of the stage: points, rectangles, the even-odd polygon test
// and the flat-topped hexagons that every button and the frame are made of.

#include "game/BoardGeometry.h"

#include <array>
#include <span>

namespace hexhive {

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] bool Contains(Point p) const {
        return p.x >= left && p.x <= left + width && p.y >= top && p.y <= top + height;
    }
};

// Even-odd count of the edges crossed by a ray towards growing x. A ray through
// a vertex counts only the edge whose upper end lies there, so a corner level
// with the point is never counted twice.
[[nodiscard]] bool PointInPoly(double x, double y, std::span<const double> polyX,
                               std::span<const double> polyY);

// A flat-topped hexagon given by its centre and its box.
struct FlatHexagon {
    Point centre;
    double width = 0;
    double height = 0;

    [[nodiscard]] std::array<Point, 6> Vertices() const;
    [[nodiscard]] bool Contains(Point p) const;
};

// Window coordinates are board units, with the origin at the board's centre.
[[nodiscard]] constexpr Point BoardToStage(Point board) {
    return {kBoardOrigin.x + board.x * kBoardScale, kBoardOrigin.y + board.y * kBoardScale};
}
[[nodiscard]] Rect BoardRectToStage(Point topLeft, Point bottomRight);

inline constexpr double kStageWidth = 690;
inline constexpr double kStageHeight = 600;

} // namespace hexhive
