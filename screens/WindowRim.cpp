/*
 * Decides whether a press falls on the frame's rim, the band between two nested hexagons whose
 * corners are computed here at compile time.
 */
#include "screens/WindowRim.h"

#include <array>

namespace hexhive {

namespace {

constexpr double kW = WindowRim::kWidth;
constexpr double kH = WindowRim::kHeight;
constexpr double kD = WindowRim::kInset;
// The slanted inset is 50 units long at about 60 degrees: 25 across and 43.3 down.
constexpr double kDx = kD / 2;
constexpr double kDy = 0.866 * kD;

// X and Y arrays pair up by index, going round from the top left corner.
constexpr std::array<double, 6> kOuterX{kW / 4, 3 * kW / 4, kW, 3 * kW / 4, kW / 4, 0};
constexpr std::array<double, 6> kOuterY{0, 0, kH / 2, kH, kH, kH / 2};
constexpr std::array<double, 6> kInnerX{kW / 4 + kDx,     3 * kW / 4 - kDx, kW - kD,
                                        3 * kW / 4 - kDx, kW / 4 + kDx,     kD};
constexpr std::array<double, 6> kInnerY{kDy, kDy, kH / 2, kH - kDy, kH - kDy, kH / 2};

} // namespace

bool WindowRim::InOuterHexagon(Point stage) const {
    return PointInPoly(stage.x, stage.y, kOuterX, kOuterY);
}

bool WindowRim::InInnerHexagon(Point stage) const {
    return PointInPoly(stage.x, stage.y, kInnerX, kInnerY);
}

bool WindowRim::GrabsAt(Point stage) const {
    if (!Box().Contains(stage)) {
        return false;
    }
    // At mid-height x = 20 grabs, since the outer corner is at 0 and the inner at 50.
    return InOuterHexagon(stage) && !InInnerHexagon(stage);
}

} // namespace hexhive
