/*
 * Drives a board through presses and ticks to pin down which presses are accepted, which path a
 * ball takes and how many ticks it needs. A move takes two accepted presses, one on a ball and one
 * on a free cell that can be reached. The second press finds the path and sets Moving; ticks then
 * carry the ball, and further presses are ignored until the move ends. Load replaces the whole
 * position, so one test can run several cases.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

class Moves : public BoardTest {
  protected:
    // Ticks until the ball lands and until the move ends; counts from the press.
    struct Timing {
        // Zero means not seen yet, as ticks are counted from 1.
        int landed = 0;
        int ended = 0;
    };
    // Needs a move in progress whose FinishK is still free. The limit of 199 ticks keeps a move
    // that does not finish from hanging the test; ended then stays 0.
    Timing TimeMove() {
        Timing t;
        for (int tick = 1; tick < 200 && board.vars().Moving; ++tick) {
            board.Tick();
            if (t.landed == 0 && board.cell(board.vars().FinishK).isBall) {
                t.landed = tick;
            }
            if (!board.vars().Moving) {
                t.ended = tick;
            }
        }
        return t;
    }
};

TEST_F(Moves, SelectionRules) {
    Load(Position({{0, '1'}, {1, '2'}}));
    EXPECT_EQ(PressCell(5), PressOutcome::Ignored); // free cell, nothing selected
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    EXPECT_EQ(board.cell(0).Ball->frame, kFrameJump);
    board.AdvanceClips();
    // A restart would put the clip back to kFrameJump, so the advance just before makes one
    // visible.
    EXPECT_EQ(PressCell(0), PressOutcome::Ignored); // the selected ball again: no restart
    EXPECT_EQ(board.cell(0).Ball->frame, kFrameJump + 1);
    ASSERT_EQ(PressCell(1), PressOutcome::Selected);
    EXPECT_EQ(board.vars().Checked, 1);
    EXPECT_EQ(board.vars().StartK, 1);
    EXPECT_EQ(board.cell(0).Ball->frame, kFrameStand);
    EXPECT_FALSE(board.cell(0).Ball->playing);
}

TEST_F(Moves, PressOutsideEveryCellIsIgnored) {
    Load(Position({{0, '1'}}));
    EXPECT_EQ(board.Press({0, -300}), PressOutcome::Ignored);
    EXPECT_EQ(board.vars().Checked, kNoCell);
}

TEST_F(Moves, OpenWindowBlocksPressesButNotTheMove) {
    Load(Position({{0, '1'}}));
    services.windowOpen = true;
    EXPECT_EQ(PressCell(0), PressOutcome::Ignored);
    services.windowOpen = false;
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    services.windowOpen = true;
    EXPECT_EQ(PressCell(9), PressOutcome::Ignored);
    services.windowOpen = false;
    // The press refused while the window was open left c0 selected, so c9 starts the move without
    // a new selection.
    ASSERT_EQ(PressCell(9), PressOutcome::MoveStarted);
    services.windowOpen = true;
    TickUntilMoveEnds();
    EXPECT_TRUE(board.cell(9).isBall);
}

TEST_F(Moves, EnclosedDestinationKeepsTheSelectionJumping) {
    // c37 is a corner; its three neighbours c38, c19 and c60 hold balls.
    Load(Position({{0, '1'}, {38, '2'}, {19, '2'}, {60, '2'}}));
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    EXPECT_EQ(PressCell(37), PressOutcome::NoPath);
    EXPECT_FALSE(board.vars().Moving);
    EXPECT_EQ(board.vars().Checked, 0);
    EXPECT_TRUE(board.cell(0).Ball->playing);
    EXPECT_EQ(PressCell(5), PressOutcome::MoveStarted); // another free cell still works
}

TEST_F(Moves, BallStillFadingInCanBeSelectedAndAVanishingCellIsFree) {
    board.Setup();
    const int k = board.vars().BallsK.front();
    EXPECT_EQ(board.cell(k).Ball->frame, 1);
    ASSERT_EQ(PressCell(k), PressOutcome::Selected);
    EXPECT_EQ(board.cell(k).Ball->frame, kFrameJump);

    Load(Position({{0, '1'}, {1, 'x'}}));
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    EXPECT_EQ(PressCell(1), PressOutcome::MoveStarted);
    EXPECT_EQ(board.vars().FinishK, 1);
}

TEST_F(Moves, PressesDuringAMoveAreIgnored) {
    Load(Position({{0, '1'}, {20, '3'}}));
    PressCell(0);
    ASSERT_EQ(PressCell(9), PressOutcome::MoveStarted);
    board.Tick();
    // c20 holds a ball and c30 is free, so neither a new selection nor a new destination gets
    // through.
    EXPECT_EQ(PressCell(20), PressOutcome::Ignored);
    EXPECT_EQ(PressCell(30), PressOutcome::Ignored);
    EXPECT_EQ(board.vars().FinishK, 9);
}

TEST_F(Moves, LHopsLandOnTickOnePlusFiveLAndEndOnTheNext) {
    // c0 to c1 is one hop, to c7 two, to c19 three, to c37 four.
    const std::pair<int, int> moves[] = {{1, 1}, {7, 2}, {19, 3}, {37, 4}};
    for (const auto& [target, hops] : moves) {
        Load(Position({{0, '1'}}));
        PressCell(0);
        ASSERT_EQ(PressCell(target), PressOutcome::MoveStarted);
        EXPECT_EQ(board.carrier().TazelStep, kTazelStepStarting);
        // One tick starts the walk and each hop takes five, so c19, three hops away, is reached on
        // tick 16 and the move ends on tick 17.
        const Timing t = TimeMove();
        EXPECT_EQ(t.landed, 1 + 5 * hops) << target;
        EXPECT_EQ(t.ended, 2 + 5 * hops) << target;
        EXPECT_EQ(static_cast<int>(board.MoveWalk().size()), hops + 1);
    }
}

TEST_F(Moves, WalkTakesTheLowestDirectionAmongShortestPaths) {
    // c0 to c8: east then south-east, or south-east then east.
    Load(Position({{0, '1'}}));
    // Both paths are two hops long. East is direction 0 and south-east is 1, so the walk leaves c0
    // by c1.
    PressCell(0);
    PressCell(8);
    TickUntilMoveEnds();
    EXPECT_EQ(board.MoveWalk(), (std::vector<int>{0, 1, 8}));
    // With c1 taken, the other shortest path.
    Load(Position({{0, '1'}, {1, '2'}}));
    PressCell(0);
    PressCell(8);
    TickUntilMoveEnds();
    EXPECT_EQ(board.MoveWalk(), (std::vector<int>{0, 2, 8}));
    // Around a wall: two detours of five hops; south-west comes before north-west.
    Load(Position({{0, '1'}, {1, '2'}, {2, '2'}, {6, '2'}}));
    // The other detour is c5, c16, c17, c18, c7. It leaves c0 in direction 4, while c3 lies in
    // direction 2 and wins the tie.
    PressCell(0);
    PressCell(7);
    TickUntilMoveEnds();
    EXPECT_EQ(board.MoveWalk(), (std::vector<int>{0, 3, 10, 9, 8, 7}));
}

TEST_F(Moves, PathLabelsCountHopsToTheDestination) {
    Load(Position({{0, '1'}, {2, '4'}}));
    PressCell(0);
    ASSERT_EQ(PressCell(7), PressOutcome::MoveStarted);
    // Labels start at 1 on the destination and grow by one per hop, so a label is the hop count
    // plus one: c0 is two hops away and gets 3. The occupied c2 cannot be walked through and has
    // -1.
    EXPECT_EQ(board.cell(7).Dist, 1);
    EXPECT_EQ(board.cell(1).Dist, 2);
    EXPECT_EQ(board.cell(0).Dist, 3);
    EXPECT_EQ(board.cell(2).Dist, -1);
}

TEST_F(Moves, LandedBallKeepsItsColourAndStandsAtOnce) {
    Load(Position({{0, '6'}}));
    PressCell(0);
    PressCell(2);
    board.Tick();
    EXPECT_FALSE(board.cell(0).isBall);
    EXPECT_FALSE(board.cell(0).Ball.has_value()); // lifted off at once
    // Until the landing on tick 6 neither c0 nor c2 holds the ball, and its colour is kept here.
    EXPECT_EQ(board.vars().colorMovingBall, 6);
    TickUntilMoveEnds();
    const BallClip& landed = *board.cell(2).Ball;
    EXPECT_EQ(landed.color, 6);
    EXPECT_EQ(landed.frame, kFrameStand);
    EXPECT_FALSE(landed.playing);
    EXPECT_EQ(board.vars().Checked, kNoCell);
}

} // namespace
} // namespace hexhive::test
