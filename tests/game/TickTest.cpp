/*
 * Tests what the board does as time passes: the walk of a moved ball, the supply after it, the
 * refill of an empty board and the end on a full one. Moves advance by ticks, while the checks for
 * an empty or full board go by the clock, about a second apart. Tests that depend on those checks
 * therefore have to advance services.now along with the ticks.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

class Tick : public BoardTest {
  protected:
    void SetUp() override { root.opAutoClear = 1; }
    // Moves the ball on from to, ticking once a frame (40 ms) until the move has ended.
    void Move(int from, int to) {
        PressCell(from);
        ASSERT_EQ(PressCell(to), PressOutcome::MoveStarted);
        while (board.vars().Moving) {
            services.now += 40;
            board.Tick();
        }
    }
    // Works in whole frames and rounds up: 1000 ms is exactly 25 ticks, while 1100 ms becomes 28
    // ticks, or 1120 ms.
    void TickFor(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 40) {
            services.now += 40;
            board.Tick();
        }
    }
};

TEST_F(Tick, FirstTickComesTwoFramesAfterTheSetUp) {
    board.Setup();
    const int k = board.vars().BallsK.front();
    PressCell(k);
    int free = 0;
    while (board.cell(free).isBall) {
        ++free;
    }
    ASSERT_EQ(PressCell(free), PressOutcome::MoveStarted);
    board.EnterFrame();
    EXPECT_EQ(board.carrier().TazelStep, kTazelStepStarting);
    board.EnterFrame();
    EXPECT_EQ(board.carrier().TazelStep, 0);
    board.EnterFrame();
    EXPECT_EQ(board.carrier().TazelStep, 1);
}

TEST_F(Tick, MoveThatClearsNothingBringsBallsOnTheTickItEnds) {
    Load(Position({{0, '1'}, {30, '2'}}));
    PressCell(0);
    PressCell(1);
    // The clock stands still here, so landing on the sixth tick and the supply on the seventh
    // depend on ticks alone.
    for (int tick = 1; tick <= 6; ++tick) {
        board.Tick();
    }
    EXPECT_EQ(board.vars().BallsOnBoard, 2); // landed, no supply yet
    board.Tick();
    EXPECT_FALSE(board.vars().Moving);
    EXPECT_EQ(board.vars().BallsOnBoard, 2 + 5);
    EXPECT_FALSE(board.vars().AddNew);
}

TEST_F(Tick, MoveThatClearsBringsNone) {
    Load(Position({{13, '1'}, {4, '1'}, {1, '1'}, {7, '1'}, {9, '1'}, {50, '3'}}));
    Move(9, 0);
    EXPECT_EQ(root.stScore, "4");
    EXPECT_EQ(board.vars().BallsOnBoard, 1);
    // Cleared balls still show as x while they vanish, though BallsOnBoard no longer counts them.
    EXPECT_EQ(BoardText(board),
              Position({{13, 'x'}, {4, 'x'}, {1, 'x'}, {7, 'x'}, {0, 'x'}, {50, '3'}}));
}

TEST_F(Tick, ClearingTheLastBallsRefillsWithABonus) {
    root.opLevel = 1;
    Load(Position({{13, '1'}, {4, '1'}, {1, '1'}, {7, '1'}, {9, '1'}}));
    Move(9, 0);
    EXPECT_EQ(board.vars().BallsOnBoard, 0);
    TickFor(1100);
    EXPECT_EQ(board.vars().BallsOnBoard, 20); // the Expert row for an empty board
    // 4 points for the row of five and 100 for emptying the board.
    EXPECT_EQ(root.stScore, "104");
}

TEST_F(Tick, FullBoardEndsTheGameAtTheNextCheckOnce) {
    Load(Position({}, '2'));
    services.now = 5000;
    board.Tick();
    EXPECT_EQ(services.endScores.size(), 1u);
    TickFor(5000); // the score save window is open: no second end
    EXPECT_EQ(services.endScores.size(), 1u);
}

TEST_F(Tick, SupplyThatFillsTheBoardEndsTheGameAboutASecondLater) {
    // One free cell, c1: the move c0 to c1 frees c0, and its supply of one ball fills it.
    std::string text = Position({{0, '3'}, {1, '.'}}, '9');
    Load(text);
    // The move leaves c0 as the one free cell, and 60 balls at level 0 bring one ball. Its colour
    // differs from its neighbours', so nothing clears and the board stays full.
    services.scripted = {0, 0}; // colour 1 on c0
    Move(0, 1);
    ASSERT_EQ(board.vars().BallsOnBoard, NumCells);
    // At exactly 1000 ms the check has not yet come; the next tick, at 1040 ms, brings it.
    TickFor(1000);
    EXPECT_TRUE(services.endScores.empty());
    TickFor(40);
    EXPECT_EQ(services.endScores, std::vector<std::int64_t>{0});
}

TEST_F(Tick, EmptyBoardIsNotRefilledWhileTheScoreSaveWindowIsOpen) {
    Load(Position({}));
    services.scoreSaveOpen = true;
    TickFor(3000);
    EXPECT_EQ(board.vars().BallsOnBoard, 0);
    services.scoreSaveOpen = false;
    TickFor(1100);
    EXPECT_EQ(board.vars().BallsOnBoard, 10);
    EXPECT_EQ(root.stScore, "100");
}

TEST_F(Tick, IdleBoardNeverChanges) {
    const std::string text = Position({{0, '1'}, {20, '2'}, {40, '3'}});
    Load(text);
    // Long enough for several of the timed checks to pass, none of which may touch a board that is
    // neither empty nor full.
    TickFor(10000);
    EXPECT_EQ(BoardText(board), text);
    EXPECT_EQ(root.stScore, "0");
    EXPECT_TRUE(services.endScores.empty());
}

} // namespace
} // namespace hexhive::test
