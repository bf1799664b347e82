// The keyboard cursor: hex hops along the neighbour table, the column walk of
// up and down, and the board's edge.

#include "game/KeyCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hexhive::test {
namespace {

std::vector<int> Walk(KeyCursor& cursor, CursorStep step, int presses) {
    std::vector<int> cells;
    for (int i = 0; i < presses; ++i) {
        cursor.Move(step);
        cells.push_back(cursor.Cell());
    }
    return cells;
}

TEST(KeyCursor, StartsAtTheCentreAndHopsToEachNeighbour) {
    struct Case {
        CursorStep step;
        int cell;
    };
    // c0's neighbours by direction: c1 east, c2 south-east, c3 south-west, c4 west,
    // c5 north-west, c6 north-east.
    for (const Case& c : {Case{CursorStep::East, 1}, Case{CursorStep::SouthEast, 2},
                          Case{CursorStep::SouthWest, 3}, Case{CursorStep::West, 4},
                          Case{CursorStep::NorthWest, 5}, Case{CursorStep::NorthEast, 6}}) {
        KeyCursor cursor;
        EXPECT_EQ(cursor.Cell(), 0);
        EXPECT_TRUE(cursor.Move(c.step));
        EXPECT_EQ(cursor.Cell(), c.cell);
    }
}

TEST(KeyCursor, UpAndDownWalkAColumnAndStopAtTheEdge) {
    KeyCursor cursor;
    EXPECT_EQ(Walk(cursor, CursorStep::Up, 6), (std::vector<int>{5, 16, 32, 55, 55, 55}));
    // Every cell of the walk lies within half a cell of the centre's column.
    for (const int k : {5, 16, 32, 55}) {
        EXPECT_LE(std::abs(CellPosition(k).x - CellPosition(0).x), kRowStepX / 2 + 1) << k;
    }
    // Down from the top retraces the same column to the bottom row.
    EXPECT_EQ(Walk(cursor, CursorStep::Down, 9),
              (std::vector<int>{32, 16, 5, 0, 3, 10, 24, 43, 43}));
}

TEST(KeyCursor, UpThenDownComesBack) {
    for (const int start : {0, 7, 13, 37}) {
        KeyCursor cursor;
        // Reach the start along the middle row by east and west hops.
        while (cursor.Cell() != start) {
            const bool east = CellPosition(start).x > CellPosition(cursor.Cell()).x;
            ASSERT_TRUE(cursor.Move(east ? CursorStep::East : CursorStep::West));
        }
        ASSERT_TRUE(cursor.Move(CursorStep::Up));
        ASSERT_TRUE(cursor.Move(CursorStep::Down));
        EXPECT_EQ(cursor.Cell(), start);
    }
}

TEST(KeyCursor, StaysOnTheBoardAtCornersAndEdges) {
    KeyCursor cursor;
    EXPECT_EQ(Walk(cursor, CursorStep::East, 5), (std::vector<int>{1, 7, 19, 37, 37}));
    // c37, the east corner, has no east, south-east or north-east neighbour.
    EXPECT_FALSE(cursor.Move(CursorStep::NorthEast));
    EXPECT_FALSE(cursor.Move(CursorStep::SouthEast));
    EXPECT_EQ(cursor.Cell(), 37);
    // Up takes the north-west neighbour where the north-east one would be due.
    EXPECT_TRUE(cursor.Move(CursorStep::Up));
    EXPECT_EQ(cursor.Cell(), NearTable()[37][NorthWest]);
    // From every cell a hex step goes to the neighbour or, off the board, nowhere.
    const CursorStep hexSteps[] = {CursorStep::East, CursorStep::SouthEast, CursorStep::SouthWest,
                                   CursorStep::West, CursorStep::NorthWest, CursorStep::NorthEast};
    for (int k = 0; k < NumCells; ++k) {
        for (int direction = 0; direction < kDirections; ++direction) {
            KeyCursor probe;
            probe.Place(k);
            const int near =
                NearTable()[static_cast<std::size_t>(k)][static_cast<std::size_t>(direction)];
            EXPECT_EQ(probe.Move(hexSteps[direction]), near != kNoCell);
            EXPECT_EQ(probe.Cell(), near == kNoCell ? k : near) << k << " " << direction;
        }
    }
}

} // namespace
} // namespace hexhive::test
