#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hexhive::test {
namespace {

class Clearing : public BoardTest {
  protected:
    struct Result {
        std::int64_t points = 0;
        std::vector<int> removed;
    };

    Result Clear(const std::string& text, int k) {
        Load(text);
        root.stScore = "0";
        std::vector<int> cleared = board.ClearLines(k);
        Result r{ScoreValue(root.stScore), {}};
        for (int i = 0; i < NumCells; ++i) {
            const char ch = text[static_cast<std::size_t>(i)];
            if (ch >= '1' && ch <= '9' && !board.cell(i).isBall) {
                r.removed.push_back(i);
            }
        }
        // What ClearLines reports is exactly what left the board, the given ball last.
        if (!cleared.empty()) {
            EXPECT_EQ(cleared.back(), k);
        }
        std::sort(cleared.begin(), cleared.end());
        EXPECT_EQ(cleared, r.removed);
        return r;
    }

    // Cells from k along a direction: n steps, k excluded.
    std::vector<int> Run(int k, int direction, int n) {
        std::vector<int> cells;
        for (int c = Near(k, direction); c != kNoCell && static_cast<int>(cells.size()) < n;
             c = Near(c, direction)) {
            cells.push_back(c);
        }
        return cells;
    }

    static std::string With(const std::vector<int>& cells, char colour, std::string text) {
        for (const int k : cells) {
            text[static_cast<std::size_t>(k)] = colour;
        }
        return text;
    }

    static std::vector<int> Sorted(std::vector<int> cells) {
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    const std::string empty = Position({});
};

TEST_F(Clearing, LinesScoreByLengthAndShortRowsStay) {
    const std::vector<std::pair<int, std::int64_t>> cases{{4, 0},  {5, 4},   {6, 16},
                                                          {7, 64}, {8, 128}, {9, 256}};
    for (const auto& [length, points] : cases) {
        // A run along the east-west row through c0, starting at its west end c49.
        std::vector<int> cells{49};
        const auto rest = Run(49, East, length - 1);
        cells.insert(cells.end(), rest.begin(), rest.end());
        const Result r =
            Clear(With(cells, '4', empty), cells[static_cast<std::size_t>(length / 2)]);
        EXPECT_EQ(r.points, points) << length;
        EXPECT_EQ(r.removed, points > 0 ? Sorted(cells) : std::vector<int>{}) << length;
    }
}

TEST_F(Clearing, TwoRowsCrossingAtTheMovedBallClearNineForEight) {
    std::vector<int> cells{0};
    for (const int d : {East, West, SouthEast, NorthWest}) {
        const auto run = Run(0, d, 2);
        cells.insert(cells.end(), run.begin(), run.end());
    }
    const Result r = Clear(With(cells, '2', empty), 0);
    EXPECT_EQ(r.points, 8);
    EXPECT_EQ(r.removed, Sorted(cells));
    EXPECT_EQ(services.sounds, 3); // each row, then the moved ball
    EXPECT_EQ(board.vars().BallsOnBoard, 0);
}

TEST_F(Clearing, RingAroundEmptyOrOccupiedCentre) {
    const std::string ring = Position({{1, '5'}, {2, '5'}, {3, '5'}, {4, '5'}, {5, '5'}, {6, '5'}});
    for (const int k : {1, 4}) {
        const Result r = Clear(ring, k);
        EXPECT_EQ(r.points, 8);
        EXPECT_EQ(r.removed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
    std::string occupied = ring;
    occupied[0] = '7';
    const Result r = Clear(occupied, 3);
    EXPECT_EQ(r.points, 32);
    EXPECT_EQ(r.removed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Five of the ring are not a ring.
    std::string open = ring;
    open[5] = '.';
    EXPECT_EQ(Clear(open, 1).points, 0);
}

TEST_F(Clearing, StarClearsButTriangleAndRowOfFourDoNot) {
    const Result star = Clear(Position({{0, '1'}, {1, '1'}, {3, '1'}, {5, '1'}}), 0);
    EXPECT_EQ(star.points, 2);
    EXPECT_EQ(star.removed, (std::vector<int>{0, 1, 3, 5}));
    EXPECT_EQ(Clear(Position({{0, '1'}, {1, '1'}, {2, '1'}}), 0).points, 0);
    EXPECT_EQ(services.sounds, 2);
}

TEST_F(Clearing, EachOfTheTwentyFoursClearsAloneForTwo) {
    // The other three cells of each four, as steps from k: {d1, d2} with -1 for none.
    const int table[20][3][2] = {
        {{0, -1}, {2, -1}, {4, -1}}, {{1, -1}, {1, 0}, {1, 2}},   {{3, -1}, {3, 2}, {3, 4}},
        {{5, -1}, {5, 0}, {5, 4}},   {{1, -1}, {3, -1}, {5, -1}}, {{0, -1}, {0, 1}, {0, 5}},
        {{2, -1}, {2, 1}, {2, 3}},   {{4, -1}, {4, 3}, {4, 5}},   {{2, -1}, {3, -1}, {4, -1}},
        {{0, -1}, {1, -1}, {5, -1}}, {{1, -1}, {2, -1}, {1, 2}},  {{4, -1}, {5, -1}, {4, 5}},
        {{0, -1}, {1, -1}, {2, -1}}, {{3, -1}, {4, -1}, {5, -1}}, {{2, -1}, {3, -1}, {2, 3}},
        {{0, -1}, {5, -1}, {0, 5}},  {{1, -1}, {2, -1}, {3, -1}}, {{4, -1}, {5, -1}, {0, -1}},
        {{3, -1}, {4, -1}, {3, 4}},  {{0, -1}, {1, -1}, {0, 1}},
    };
    std::vector<std::vector<int>> shapes;
    for (const auto& row : table) {
        std::vector<int> cells{0};
        for (const auto& step : row) {
            const int first = Near(0, step[0]);
            cells.push_back(step[1] < 0 ? first : Near(first, step[1]));
        }
        const Result r = Clear(With(cells, '3', empty), 0);
        EXPECT_EQ(r.points, 2);
        EXPECT_EQ(r.removed, Sorted(cells));
        shapes.push_back(Sorted(cells));
    }
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(std::unique(shapes.begin(), shapes.end()), shapes.end()); // twenty distinct shapes
}

TEST_F(Clearing, EarlierShapeTakesASharedBall) {
    // Star N0,N2,N4 (first) and diamond N2,N3,N4 (ninth) share N2 and N4.
    const Result fours = Clear(Position({{0, '6'}, {1, '6'}, {3, '6'}, {4, '6'}, {5, '6'}}), 0);
    EXPECT_EQ(fours.points, 2);
    EXPECT_EQ(fours.removed, (std::vector<int>{0, 1, 3, 5}));

    // A row of five and the diamond N0,N1,N5 share N0: the row wins.
    std::vector<int> row{0, 1, 4};
    const auto east = Run(1, East, 1);
    const auto west = Run(4, West, 1);
    row.insert(row.end(), {east[0], west[0]});
    const Result lineFirst = Clear(With(row, '1', Position({{2, '1'}, {6, '1'}})), 0);
    EXPECT_EQ(lineFirst.points, 4);
    EXPECT_EQ(lineFirst.removed, Sorted(row));

    // A ring round c0 and a line through k = c1 along the south-east axis share c6:
    // the ring is cleared first and the line is cut at c6.
    std::vector<int> line{6};
    const auto up = Run(6, NorthWest, 2);
    const auto down = Run(1, SouthEast, 1);
    line.insert(line.end(), up.begin(), up.end());
    line.insert(line.end(), down.begin(), down.end());
    const std::string both =
        With(line, '2', Position({{1, '2'}, {2, '2'}, {3, '2'}, {4, '2'}, {5, '2'}, {6, '2'}}));
    const Result ringFirst = Clear(both, 1);
    EXPECT_EQ(ringFirst.points, 8);
    EXPECT_EQ(ringFirst.removed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Clearing, VanishingBallBreaksALineAndNeverMatches) {
    std::vector<int> cells{49};
    const auto rest = Run(49, East, 6); // c49 .. c7 along the row
    cells.insert(cells.end(), rest.begin(), rest.end());
    std::string text = With(cells, '8', empty);
    text[4] = 'x'; // c4 sits in the middle of the run
    EXPECT_EQ(Clear(text, 0).points, 0);
    text[4] = '8';
    EXPECT_EQ(Clear(text, 0).points, 64);
    // A ball that is itself vanishing clears nothing.
    EXPECT_EQ(Clear(Position({{0, 'x'}, {1, '1'}, {3, '1'}, {5, '1'}}), 0).removed,
              std::vector<int>{});
}

TEST_F(Clearing, ScoreAddsToTheDisplayedScoreAndSoundFollowsTheOption) {
    Load(Position({{0, '1'}, {1, '1'}, {3, '1'}, {5, '1'}}));
    root.stScore = "12";
    root.opSound = 1;
    EXPECT_FALSE(board.ClearLines(0).empty());
    EXPECT_EQ(root.stScore, "14");
    EXPECT_EQ(services.sounds, 0);
    EXPECT_TRUE(board.ClearLines(1).empty()); // already gone
    EXPECT_EQ(root.stScore, "14");
}

TEST_F(Clearing, RemovingTheSelectedBallClearsTheSelection) {
    Load(Position({{0, '1'}, {1, '1'}, {3, '1'}, {5, '1'}}));
    ASSERT_EQ(PressCell(3), PressOutcome::Selected);
    board.ClearLines(0);
    EXPECT_EQ(board.vars().Checked, kNoCell);
    EXPECT_EQ(board.cell(3).Ball->frame, kFrameDie);
    EXPECT_EQ(board.cell(3).Ball->color, 0);
}

} // namespace
} // namespace hexhive::test
