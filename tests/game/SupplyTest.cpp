/*
 * Tests how new balls come onto the board: how many, in which colours, on which cells and what
 * clears as they land. The first two tests read the tables directly; the others go through the
 * board, where AddNewBalls adds to a loaded position and Init starts a new game. Scripted numbers
 * answer the draws in the order they are asked for, colour then cell, so a change of that order
 * breaks the scripted tests.
 */
#include "game/Supply.h"
#include "BoardFixture.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

TEST(SupplyTables, LevelTableByBallsOnTheBoard) {
    struct Case {
        int level, balls, count;
    };
    // Many cases sit on either side of a step: at level 0, 9 balls still bring 5 and 10 bring 3.
    // The levels outside 0 to 2 tried here bring one ball.
    const Case cases[] = {
        {0, 0, 10}, {1, 0, 20}, {2, 0, 30}, {0, 1, 5},  {0, 9, 5},  {0, 10, 3}, {1, 19, 10},
        {0, 24, 3}, {1, 24, 5}, {0, 25, 2}, {2, 29, 7}, {0, 39, 2}, {1, 39, 2}, {2, 39, 5},
        {0, 40, 1}, {2, 49, 3}, {2, 50, 1}, {1, 61, 1}, {3, 0, 1},  {-1, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BallsForLevel(c.level, c.balls), c.count) << c.level << " " << c.balls;
    }
}

TEST(SupplyTables, ScoreRaisesColoursAndMultipliesTheCount) {
    struct Case {
        std::int64_t score;
        int count, colours, result;
    };
    // Results are cut to whole balls: at 1001 the factor is 3.5, so 5 balls give 17. The factor
    // does not rise steadily with the score, as 3 balls become 10 at 850 but 9 at 950.
    const Case cases[] = {
        {0, 5, 5, 5},    {50, 5, 5, 5},    {51, 5, 6, 5},      {100, 5, 6, 5},  {101, 5, 7, 5},
        {201, 5, 8, 5},  {300, 5, 8, 5},   {301, 5, 9, 5},     {401, 1, 9, 1},  {401, 3, 9, 4},
        {501, 3, 9, 6},  {601, 3, 9, 7},   {701, 3, 9, 9},     {850, 3, 9, 10}, {950, 3, 9, 9},
        {1000, 3, 9, 9}, {1001, 5, 9, 17}, {1001, 30, 9, 105},
    };
    for (const Case& c : cases) {
        const ColourRule rule = ColourRuleForScore(c.score);
        EXPECT_EQ(rule.numColors, c.colours) << c.score;
        EXPECT_EQ(ApplyMultiplier(c.count, rule), c.result) << c.score << " x " << c.count;
    }
}

class Supply : public BoardTest {
  protected:
    void SetUp() override { root.opAutoClear = 1; }
    // Counts from the cells themselves, as a check on the board's own BallsOnBoard.
    [[nodiscard]] int BallsOnCells() const {
        int n = 0;
        for (const Cell& c : board.cells()) {
            n += c.isBall ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Supply, NewGameFillsByLevelWithFiveColours) {
    for (const auto& [level, count] : {std::pair{0, 10}, std::pair{1, 20}, std::pair{2, 30}}) {
        root.opLevel = level;
        root.stScore = "77";
        board.Init();
        EXPECT_EQ(root.stScore, "0");
        EXPECT_EQ(BallsOnCells(), count);
        EXPECT_EQ(board.vars().BallsOnBoard, count);
        EXPECT_EQ(board.vars().BallsK.size(), static_cast<std::size_t>(count));
        for (const int k : board.vars().BallsK) {
            const BallClip& ball = *board.cell(k).Ball;
            EXPECT_TRUE(ball.color >= 1 && ball.color <= 5);
            EXPECT_EQ(ball.frame, 1); // fading in
        }
    }
}

TEST_F(Supply, ColourIsDrawnBeforeTheCellFromTheFreeCells) {
    Load(Position({{0, '1'}}));
    // Draw 2 is colour 3 and index 0 of the 60 free cells is c1. With c1 gone, 59 cells from c2 to
    // c60 are left, so index 58 is c60, and draw 4 is colour 5.
    services.scripted = {2, 0, 4, 58};
    board.AddNewBalls(); // 1 ball on the board: Novice adds 5
    EXPECT_EQ((std::vector<int>(services.bounds.begin(), services.bounds.begin() + 4)),
              (std::vector<int>{5, 60, 5, 59}));
    EXPECT_EQ(board.cell(1).Ball->color, 3); // FreeK starts at c1
    EXPECT_EQ(board.cell(60).Ball->color, 5);
    EXPECT_EQ(board.vars().BallsK.front(), 1);
    EXPECT_EQ(board.vars().BallsOnBoard, 6);
}

TEST_F(Supply, AutoClearDecidesWhetherNewBallsClear) {
    const std::string row = Position({{13, '1'}, {4, '1'}, {1, '1'}, {7, '1'}});
    // The value 1 keeps the finished row on the board and 0 clears it. A row of five adds 4 to the
    // score.
    for (const int autoClear : {1, 0}) {
        Load(row);
        root.opAutoClear = autoClear;
        root.stScore = "0";
        // colour 1 on c0 completes the row; colours 2 to 5 go on c2, c3, c5, c6
        services.scripted = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
        board.AddNewBalls();
        EXPECT_EQ(board.cell(0).isBall, autoClear == 1);
        EXPECT_EQ(root.stScore, autoClear == 1 ? "0" : "4");
    }
}

TEST_F(Supply, FullBoardPartWayClearsWhatWasPlacedWhateverTheOption) {
    // 59 balls of colour 9, c0 and c19 free, a row of four of colour 1 waiting for c0.
    std::string text = Position({{13, '1'}, {4, '1'}, {1, '1'}, {7, '1'}}, '9');
    text[0] = '.';
    text[19] = '.';
    Load(text);
    root.stScore = "1001"; // 1 ball x 3.5 = 3 balls for 2 free cells
    // Colour 1 goes on c0 and colour 2 on c19, the last free cell, which leaves the third ball
    // without a place. The finished row is then cleared for 4 points, and the game goes on instead
    // of ending.
    services.scripted = {0, 0, 1, 0};
    board.AddNewBalls();
    EXPECT_FALSE(board.cell(0).isBall); // cleared with its row although auto clear is off
    EXPECT_TRUE(board.cell(19).isBall);
    EXPECT_EQ(root.stScore, "1005");
    EXPECT_TRUE(services.endScores.empty());
}

TEST_F(Supply, SupplyOnAFullBoardEndsTheGame) {
    Load(Position({}, '2'));
    root.stScore = "42";
    board.AddNewBalls();
    EXPECT_EQ(services.endScores, std::vector<std::int64_t>{42});
    EXPECT_EQ(board.vars().BallsOnBoard, NumCells);
}

TEST_F(Supply, NewGameDuringASelectionLeavesNoneBehind) {
    board.Setup();
    const int k = board.vars().BallsK.front();
    ASSERT_EQ(PressCell(k), PressOutcome::Selected);
    // A copy, since Init fills BallsK with the new game's cells.
    const std::vector<int> old = board.vars().BallsK;
    board.Init();
    EXPECT_EQ(board.vars().Checked, kNoCell);
    int free = 0;
    while (board.cell(free).isBall) {
        ++free;
    }
    // With a selection left over, this press would be taken as the target of a move.
    EXPECT_EQ(PressCell(free), PressOutcome::Ignored);
    // Balls of the old game that are not replaced vanish.
    for (const int c : old) {
        const Cell& cell = board.cell(c);
        if (cell.Ball && !cell.isBall) {
            EXPECT_EQ(cell.Ball->frame, kFrameDie);
            EXPECT_EQ(cell.Ball->color, 0);
        }
    }
}

} // namespace
} // namespace hexhive::test
