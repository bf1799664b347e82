#include "game/BoardGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace hexhive::test {
namespace {

int NearOf(int k, int d) {
    return NearTable()[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)];
}

TEST(Geometry, NeighbourTableMatchesKnownRows) {
    const std::vector<std::pair<int, NearList>> rows{
        {0, {1, 2, 3, 4, 5, 6}},
        {1, {7, 8, 2, 0, 6, 18}},
        {7, {19, 20, 8, 1, 18, 36}},
        {19, {37, 38, 20, 7, 36, 60}},
        {37, {kNoCell, kNoCell, 38, 19, 60, kNoCell}},
        {41, {kNoCell, kNoCell, kNoCell, 42, 22, 40}},
        {60, {kNoCell, 37, 19, 36, 59, kNoCell}},
    };
    for (const auto& [k, near] : rows) {
        EXPECT_EQ(NearTable()[static_cast<std::size_t>(k)], near) << "c" << k;
    }
}

TEST(Geometry, NeighboursAreMutualAndCountedByRing) {
    int corners = 0;
    for (int k = 0; k < NumCells; ++k) {
        int count = 0;
        for (int d = 0; d < kDirections; ++d) {
            const int b = NearOf(k, d);
            if (b == kNoCell) {
                continue;
            }
            ++count;
            EXPECT_EQ(NearOf(b, Opposite(d)), k) << "c" << k << " direction " << d;
        }
        if (RingOf(k) < 4) {
            EXPECT_EQ(count, 6) << "c" << k;
        } else {
            EXPECT_TRUE(count == 3 || count == 4) << "c" << k;
            corners += count == 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(corners, 6);
}

TEST(Geometry, CornersLackTheThreeOutwardDirections) {
    // c37 east, c41 south-east, ... c57 north-east: the corner in direction s
    // lacks directions s - 1, s and s + 1.
    const int corners[] = {37, 41, 45, 49, 53, 57};
    for (int s = 0; s < kDirections; ++s) {
        for (int d = 0; d < kDirections; ++d) {
            const bool outward = d == s || d == (s + 1) % 6 || d == (s + 5) % 6;
            EXPECT_EQ(NearOf(corners[s], d) == kNoCell, outward) << "c" << corners[s] << " " << d;
        }
    }
}

TEST(Geometry, RingsStartDueEastAndRunClockwise) {
    for (const int first : {1, 7, 19, 37}) {
        EXPECT_NEAR(GridPoint(first).y, GridPoint(0).y, 1e-9) << "c" << first;
        EXPECT_GT(GridPoint(first).x, GridPoint(0).x);
    }
    EXPECT_EQ(NearOf(7, SouthWest), 8); // c8 one step south-west of c7
    EXPECT_EQ(NearOf(9, West), 10);     // c10 one step west of c9
    EXPECT_EQ(NearOf(NearOf(0, SouthEast), SouthEast), 9);
}

TEST(Geometry, ExactPositionsLieNearTheirGridPoints) {
    for (int k = 0; k < NumCells; ++k) {
        const Point exact = CellPosition(k);
        const Point grid = GridPoint(k);
        EXPECT_LT(std::hypot(exact.x - grid.x, exact.y - grid.y), 1.3) << "c" << k;
    }
    EXPECT_DOUBLE_EQ(CellPosition(37).x, 256.85);
    EXPECT_DOUBLE_EQ(CellPosition(60).y, -52.25);
}

TEST(Geometry, LongestStraightRunIsNineThroughTheCentre) {
    int longest = 0;
    std::set<int> longestRunsHoldCentre;
    for (int k = 0; k < NumCells; ++k) {
        for (const Axis axis : kAxes) {
            if (NearOf(k, axis.second) != kNoCell) {
                continue; // walk each run once, from its end
            }
            int length = 0;
            bool centre = false;
            for (int c = k; c != kNoCell; c = NearOf(c, axis.first)) {
                ++length;
                centre = centre || c == 0;
            }
            if (length >= longest) {
                if (length > longest) {
                    longestRunsHoldCentre.clear();
                }
                longest = length;
                longestRunsHoldCentre.insert(centre ? 1 : 0);
            }
        }
    }
    EXPECT_EQ(longest, 9);
    EXPECT_EQ(longestRunsHoldCentre, std::set<int>{1});
}

TEST(Geometry, PlacementListDrawsEveryCellOnce) {
    auto sorted = PlacementList();
    EXPECT_EQ(PlacementList().front(), 33);
    EXPECT_EQ(PlacementList().back(), 53);
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < NumCells; ++k) {
        EXPECT_EQ(sorted[static_cast<std::size_t>(k)], k);
    }
}

TEST(Geometry, TopAndBottomEighthsBelongToTheNextRow) {
    const Point c0 = FaceCentre(0);
    const double band = 3 * kFaceHeight / 8;
    EXPECT_EQ(CellAtPoint({c0.x, c0.y - band}), 0); // the upper edge is included
    EXPECT_FALSE(InHitArea(0, {c0.x, c0.y + band}));
    // Just above c0's band, on the line towards c5/c6, the upper row takes it.
    const int above = CellAtPoint({c0.x + 10, c0.y - band - 0.5});
    EXPECT_EQ(above, 6);
    const int below = CellAtPoint({c0.x - 10, c0.y + band + 0.5});
    EXPECT_EQ(below, 3);
}

// The face is drawn kFaceDrop below the cell's origin; the hit band follows the
// face, so a press on the face's lower rows (below the origin's band) still counts.
TEST(Geometry, HitBandIsCentredOnTheDrawnFace) {
    const double band = 3 * kFaceHeight / 8;
    for (int k = 0; k < NumCells; ++k) {
        const Point origin = CellPosition(k);
        const Point face = FaceCentre(k);
        EXPECT_NEAR(face.y - origin.y, kFaceDrop, 1e-9) << k;
        EXPECT_TRUE(InHitArea(k, {face.x, face.y - band + 0.01})) << k;
        EXPECT_FALSE(InHitArea(k, {face.x, face.y - band - 0.01})) << k;
        EXPECT_TRUE(InHitArea(k, {face.x, face.y + band - 0.01})) << k; // the face's lower rows
        EXPECT_FALSE(InHitArea(k, {face.x, face.y + band + 0.01})) << k;
        // Below the band an origin-centred area would stop at: still this cell.
        EXPECT_EQ(CellAtPoint({face.x, origin.y + band + 0.5}), k) << k;
    }
}

int NearestClaimant(Point p, int& claimants) {
    claimants = 0;
    double nearest = 1e9;
    int nearestCell = kNoCell;
    for (int k = 0; k < NumCells; ++k) {
        if (!InHitArea(k, p)) {
            continue;
        }
        ++claimants;
        const Point c = FaceCentre(k);
        const double d = std::hypot(p.x - c.x, p.y - c.y);
        if (d < nearest) {
            nearest = d;
            nearestCell = k;
        }
    }
    return nearestCell;
}

// With the exact positions, neighbouring rectangles and bands overlap by
// slivers; every point there must still go to one cell only, the nearer centre.
TEST(Geometry, PointsBetweenNeighboursGoToTheNearestClaimantOnly) {
    int overlaps = 0;
    for (int k = 0; k < NumCells; ++k) {
        for (int d = 0; d < 3; ++d) {
            const int b = NearOf(k, d);
            if (b == kNoCell) {
                continue;
            }
            const Point a = CellPosition(k);
            const Point c = CellPosition(b);
            const Point mid{(a.x + c.x) / 2, (a.y + c.y) / 2};
            for (double u = -1.5; u <= 1.5; u += 0.05) {
                for (double v = -30; v <= 30; v += 2) {
                    // u runs along the row for east neighbours, across it otherwise
                    const Point p =
                        d == East ? Point{mid.x + u, mid.y + v} : Point{mid.x + v, mid.y + u};
                    int claimants = 0;
                    const int expected = NearestClaimant(p, claimants);
                    overlaps += claimants > 1 ? 1 : 0;
                    ASSERT_EQ(CellAtPoint(p), expected) << p.x << "," << p.y;
                }
            }
        }
    }
    EXPECT_GT(overlaps, 0); // the slivers exist, so the rule above was exercised
}

TEST(Geometry, StagePointsMapIntoBoardUnits) {
    const Point p = BoardPointFromStage({347.1 + 0.9557 * 63.55, 295.55 + 0.9557 * 3.3});
    EXPECT_NEAR(p.x, 63.55, 1e-9);
    EXPECT_EQ(CellAtPoint(p), 1);
}

} // namespace
} // namespace hexhive::test
