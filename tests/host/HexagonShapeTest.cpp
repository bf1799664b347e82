/*
 * Checks the whole-number arithmetic that fits a hexagon to a screen: its width from the screen,
 * its height from that width, then the centred origin and the six corners. One table traces whole
 * screens through those steps. The other tests compare widths with a closed form over many
 * heights, sweep screen shapes to see that the hexagon fits, and pin the rounding at awkward
 * sizes.
 */
#include "host/HexagonShape.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hexhive::test {
namespace {

// One screen and what follows from it. Here d is half the width rounded down, and the corners run
// clockwise from the top left at x = d / 2, d / 2 + d and 2 * d: width 659 gives d 329 and so 164,
// 493 and 658, one short of the width.
struct WorkedSize {
    int screenWidth, screenHeight;
    bool small;
    int clientWidth, clientHeight, d, left, top;
    std::array<PixelPoint, 6> vertices;
};

TEST(HexagonShape, MatchesTheWorkedSizes) {
    const WorkedSize cases[] = {
        {800,
         600,
         false,
         659,
         570,
         329,
         70,
         15,
         {{{164, 0}, {493, 0}, {658, 285}, {493, 570}, {164, 570}, {0, 285}}}},
        {800,
         600,
         true,
         506,
         438,
         253,
         147,
         81,
         {{{126, 0}, {379, 0}, {506, 219}, {379, 438}, {126, 438}, {0, 219}}}},
        {1024,
         768,
         false,
         844,
         731,
         422,
         90,
         18,
         {{{211, 0}, {633, 0}, {844, 365}, {633, 731}, {211, 731}, {0, 365}}}},
        {1024,
         768,
         true,
         649,
         561,
         324,
         187,
         103,
         {{{162, 0}, {486, 0}, {648, 280}, {486, 561}, {162, 561}, {0, 280}}}},
        {1280,
         1024,
         false,
         1126,
         975,
         563,
         77,
         24,
         {{{281, 0}, {844, 0}, {1126, 487}, {844, 975}, {281, 975}, {0, 487}}}},
        {1280,
         1024,
         true,
         866,
         750,
         433,
         207,
         137,
         {{{216, 0}, {649, 0}, {866, 375}, {649, 750}, {216, 750}, {0, 375}}}},
        // Portrait: the hexagon of the height would be 2111 wide, so the width rules.
        {1080,
         1920,
         false,
         1080,
         935,
         540,
         0,
         492,
         {{{270, 0}, {810, 0}, {1080, 467}, {810, 935}, {270, 935}, {0, 467}}}},
        {1080,
         1920,
         true,
         830,
         719,
         415,
         125,
         600,
         {{{207, 0}, {622, 0}, {830, 359}, {622, 719}, {207, 719}, {0, 359}}}},
    };
    for (const WorkedSize& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screenWidth << "x" << c.screenHeight << (c.small ? " small" : " large"));
        const int width = HexagonWidthOnScreen(c.screenWidth, c.screenHeight, c.small);
        const int height = HexagonHeight(width);
        EXPECT_EQ(width, c.clientWidth);
        EXPECT_EQ(height, c.clientHeight);
        EXPECT_EQ(width / 2, c.d);
        EXPECT_EQ(CentredOrigin(c.screenWidth, c.screenHeight, width, height),
                  (PixelPoint{c.left, c.top}));
        EXPECT_EQ(HexagonVertices(width, height), c.vertices);
    }
}

TEST(HexagonShape, EqualsTheClosedFormsForEveryScreenHeight) {
    for (std::int64_t h = 1; h <= 10000; ++h) {
        std::int64_t w = 0;
        // Finds the largest w with w * 21 * sqrt(3) <= 40 * h by comparing squares, so no rounding
        // of a root enters; h = 600 gives 659. The products reach 1.6e11, hence 64 bits.
        while (1323 * (w + 1) * (w + 1) <= 1600 * h * h) {
            ++w;
        }
        const int large = HexagonWidth(static_cast<int>(h), false);
        ASSERT_EQ(large, w) << "height " << h;
        ASSERT_EQ(HexagonWidth(static_cast<int>(h), true), (10 * large - 1) / 13) << "height " << h;
    }
}

TEST(HexagonShape, EveryScreenShapeFitsAndLandscapeKeepsTheHeightRule) {
    for (int h = 1; h <= 2400; h += 7) {
        for (int w = 1; w <= 4000; w += 13) {
            for (const bool small : {false, true}) {
                const int width = HexagonWidthOnScreen(w, h, small);
                ASSERT_LE(width, w) << w << "x" << h;
                ASSERT_LE(HexagonHeight(width), h) << w << "x" << h;
                // Wide enough for the hexagon of the height: the width of the screen then plays no
                // part.
                if (w >= HexagonWidth(h, false)) {
                    ASSERT_EQ(width, HexagonWidth(h, small)) << w << "x" << h;
                }
            }
        }
    }
    // Only as narrow as the screen makes it: the width itself where it rules.
    EXPECT_EQ(HexagonWidthOnScreen(1080, 1920, false), 1080);
    EXPECT_EQ(HexagonWidthOnScreen(1500, 1920, false), 1500);
    // Height 1280 allows 1407, less than the 1500 there is.
    EXPECT_EQ(HexagonWidthOnScreen(1500, 1280, false), HexagonWidth(1280, false));
}

TEST(HexagonShape, SmallWidthOfAMultipleOfThirteenIsOneLess) {
    EXPECT_EQ(HexagonWidth(710, false), 780);
    // 10 * 780 / 13 is exactly 600; with the 1 taken off first, 7799 / 13 rounds down to 599.
    EXPECT_EQ(HexagonWidth(710, true), 599);
}

TEST(HexagonShape, ANarrowScreenGivesANegativeLeftEdge) {
    // -59 / 2 is cut toward zero, to -29 and not -30.
    EXPECT_EQ(CentredOrigin(600, 600, 659, 570).x, -29);
}

TEST(HexagonShape, ClientOffsetShiftsEveryVertex) {
    const auto moved = HexagonVertices(659, 570, {3, 4});
    EXPECT_EQ(moved[0], (PixelPoint{167, 4}));
    EXPECT_EQ(moved[5], (PixelPoint{3, 289}));
}

} // namespace
} // namespace hexhive::test
