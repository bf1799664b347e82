#include "screens/Geometry.h"
#include "screens/Buttons.h"
#include "screens/WindowRim.h"

#include <gtest/gtest.h>

#include <array>

namespace hexhive::test {
namespace {

// A diamond whose left and right corners lie level with y = 5.
constexpr std::array<double, 4> kDiamondX{5, 10, 5, 0};
constexpr std::array<double, 4> kDiamondY{0, 5, 10, 5};

struct PolyCase {
    Point p;
    bool inside;
};

TEST(PointInPoly, CountsCornersLevelWithThePointOnce) {
    const std::array<PolyCase, 8> cases{{
        {{5, 5}, true},
        {{1, 5}, true},     // level with both side corners
        {{-1, 5}, false},   // left of the left corner, ray passes both corners
        {{11, 5}, false},   // right of everything
        {{5, -0.1}, false}, // just above the top corner
        {{5, 0}, false},    // the top corner is the lower end of both its edges
        {{5, 10}, false},   // the bottom corner is the larger end of both: two crossings
        {{9.9, 5}, true},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPoly(c.p.x, c.p.y, kDiamondX, kDiamondY), c.inside)
            << c.p.x << ", " << c.p.y;
    }
}

TEST(PointInPoly, HorizontalEdgesCountNothing) {
    const std::array<double, 4> xs{0, 10, 10, 0};
    const std::array<double, 4> ys{0, 0, 10, 10};
    EXPECT_TRUE(PointInPoly(5, 5, xs, ys));
    EXPECT_FALSE(PointInPoly(5, 11, xs, ys));
    EXPECT_FALSE(PointInPoly(-1, 5, xs, ys));
}

TEST(FormRim, GrabsOnlyInTheBandBetweenTheHexagons) {
    const WindowRim form;
    const double h = WindowRim::kHeight;
    const double w = WindowRim::kWidth;
    EXPECT_TRUE(form.GrabsAt({10, h / 2}));     // just right of the left corner
    EXPECT_FALSE(form.GrabsAt({w / 2, h / 2})); // the board's middle
    EXPECT_FALSE(form.GrabsAt({3, 3}));         // a stage corner, outside the frame
    EXPECT_TRUE(form.GrabsAt({w / 2, 20}));     // the top edge's band
    EXPECT_FALSE(
        form.GrabsAt({w / 2, 0.866 * WindowRim::kInset + 1})); // just inside the inner hexagon
}

TEST(FormRim, EveryTopBarButtonLiesInTheBand) {
    const WindowRim form;
    for (const Button& button : TopBarButtons()) {
        const auto& face = std::get<FlatHexagon>(button.area);
        EXPECT_TRUE(form.GrabsAt(face.centre)) << static_cast<int>(button.id);
    }
}

TEST(FlatHexagon, CornersAreCutOff) {
    const FlatHexagon hexagon{{0, 0}, 40, 34};
    EXPECT_TRUE(hexagon.Contains({0, 0}));
    EXPECT_TRUE(hexagon.Contains({19, 0}));
    EXPECT_FALSE(hexagon.Contains({18, 15})); // inside the box, outside the slanted edge
    EXPECT_FALSE(hexagon.Contains({0, 18}));
}

} // namespace
} // namespace hexhive::test
