#pragma once
// The hexagonal frame under everything else, the root's clip `Form`. Its rim band
// is where a press grabs the window for dragging.

#include "screens/Geometry.h"

namespace hexhive {

class WindowRim {
  public:
    // The frame's box as placed on the stage, in stage units.
    static constexpr Point kCentre{345, 300};
    static constexpr double kWidth = 693.3;
    static constexpr double kHeight = 603.4;
    // How far the inner hexagon lies inside the outer one, measured along x at the corners.
    static constexpr double kInset = 50;

    [[nodiscard]] Rect Box() const {
        return {kCentre.x - kWidth / 2, kCentre.y - kHeight / 2, kWidth, kHeight};
    }
    // True when a press at this stage point grabs the rim: inside the box, inside the
    // outer hexagon and not inside the inner one. The hexagons run from (0, 0) to
    // (w, h) in stage coordinates.
    [[nodiscard]] bool GrabsAt(Point stage) const;
    [[nodiscard]] bool InOuterHexagon(Point stage) const;
    [[nodiscard]] bool InInnerHexagon(Point stage) const;
};

} // namespace hexhive
