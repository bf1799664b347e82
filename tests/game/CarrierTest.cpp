/*
 * Follows the walking clip and the ball it carries through a move, frame by frame: which walk is
 * shown, which way it faces, where both stand and when they go away. StartMove loads a board and
 * makes the two presses; each Frame then advances clips before it ticks, so a clip made by a tick
 * is first seen at frame 1. The carrier exists from the first tick until the landing, or until
 * Init drops the move.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

class Carrier : public BoardTest {
  protected:
    // Load must also end a move still running, since presses during one are ignored: one test
    // calls this again after 15 ticks of a three-hop move that lands on tick 16.
    void StartMove(const std::string& text, int from, int to) {
        Load(text);
        PressCell(from);
        ASSERT_EQ(PressCell(to), PressOutcome::MoveStarted);
    }
    // One frame as the scene runs it: clips advance, then the tick.
    void Frame() {
        board.AdvanceClips();
        board.Tick();
    }
    // Dereferences an optional, so call it only after the first tick and before the landing.
    [[nodiscard]] const WalkClip& Tazel() const { return *board.carrier().Tazel; }
    [[nodiscard]] const CarriedBall& MBall() const { return *board.carrier().MBall; }
};

TEST_F(Carrier, OneHopWestIsMirroredSidewaysInFivePositions) {
    StartMove(Position({{0, '3'}}), 0, 4);
    const Point a = CellPosition(0);
    const Point b = CellPosition(4);
    for (int step = 0; step < 5; ++step) {
        Frame();
        ASSERT_TRUE(board.carrier().Tazel.has_value());
        EXPECT_EQ(Tazel().symbol, WalkSymbol::TazelGoRight);
        EXPECT_EQ(board.carrier().TazelKind, CarrierKind::Sideways);
        EXPECT_DOUBLE_EQ(Tazel().scaleX, -kBallScale);
        EXPECT_DOUBLE_EQ(Tazel().scaleY, kBallScale);
        // Steps 0 to 4 stand at 0 to 4/5 of the hop; the full distance is not shown, as the sixth
        // frame lands the ball.
        EXPECT_NEAR(Tazel().x, a.x + (b.x - a.x) * step / 5, 1e-9);
        EXPECT_NEAR(Tazel().y, a.y + (b.y - a.y) * step / 5, 1e-9);
        EXPECT_NEAR(MBall().x - Tazel().x, -25, 1e-9);
        EXPECT_NEAR(MBall().y - Tazel().y, -10, 1e-9);
        EXPECT_EQ(MBall().clip.color, 3);
        EXPECT_EQ(MBall().clip.frame, kFrameStand);
    }
    Frame(); // lands
    EXPECT_FALSE(board.carrier().Tazel.has_value());
    EXPECT_FALSE(board.carrier().MBall.has_value());
}

TEST_F(Carrier, ChangeOfKindRecreatesTheClipsButFacingOnlyMirrors) {
    // East, south-east, east (c7 blocked): kinds 1, 3, 1 restart the walk cycle twice.
    StartMove(Position({{0, '1'}, {7, '2'}}), 0, 20);
    int restarts = 0;
    for (int tick = 1; tick <= 15; ++tick) {
        Frame();
        // Hops begin on ticks 1, 6 and 11. The first is excluded, and 15 ticks are too few for the
        // 17-frame cycle to wrap, so frame 1 can only mean a new clip.
        restarts += tick > 1 && Tazel().frame == 1 ? 1 : 0;
    }
    EXPECT_EQ(board.MoveWalk(), (std::vector<int>{0, 1, 8, 20}));
    EXPECT_EQ(restarts, 2);

    // South-east then south-west: the same kind, so the cycle runs on, mirrored.
    StartMove(Position({{0, '1'}}), 0, 10);
    for (int tick = 1; tick <= 5; ++tick) {
        Frame();
        EXPECT_GT(Tazel().scaleX, 0);
    }
    const int frameBefore = Tazel().frame;
    Frame();
    EXPECT_EQ(board.MoveWalk(), (std::vector<int>{0, 2, 10}));
    EXPECT_EQ(Tazel().frame, frameBefore + 1);
    EXPECT_LT(Tazel().scaleX, 0);
    EXPECT_NEAR(MBall().x - Tazel().x, -25, 1e-9);
}

TEST_F(Carrier, UpwardHopsUseTheUpwardWalk) {
    for (const auto& [target, sign] : {std::pair{6, 1.0}, std::pair{5, -1.0}}) {
        StartMove(Position({{0, '1'}}), 0, target);
        Frame();
        EXPECT_EQ(Tazel().symbol, WalkSymbol::TazelGoUp);
        EXPECT_EQ(board.carrier().TazelKind, CarrierKind::Upward);
        EXPECT_DOUBLE_EQ(Tazel().scaleX, sign * kBallScale);
        EXPECT_NEAR(MBall().x - Tazel().x, sign * 15, 1e-9);
        EXPECT_NEAR(MBall().y - Tazel().y, -15, 1e-9);
        TickUntilMoveEnds();
    }
}

TEST_F(Carrier, WalkCyclesAdvanceOncePerFrame) {
    StartMove(Position({{0, '1'}}), 0, 37);
    Frame();
    EXPECT_EQ(Tazel().frame, 1);
    for (int i = 0; i < 17; ++i) {
        Frame();
    }
    EXPECT_EQ(Tazel().frame, 1); // a full 17-frame cycle, no change of kind on this straight path
}

TEST_F(Carrier, NewGameDuringAMoveRemovesTheCarrierAtOnce) {
    StartMove(Position({{0, '1'}}), 0, 37);
    Frame();
    Frame();
    ASSERT_TRUE(board.carrier().Tazel.has_value());
    board.Init();
    EXPECT_FALSE(board.carrier().Tazel.has_value());
    EXPECT_FALSE(board.carrier().MBall.has_value());
    EXPECT_FALSE(board.vars().Moving);
    const int balls = board.vars().BallsOnBoard;
    // The dropped four-hop move would have landed on tick 21, so 40 more ticks run well past it.
    for (int i = 0; i < 40; ++i) {
        board.Tick();
    }
    EXPECT_EQ(board.vars().BallsOnBoard, balls); // nothing lands from the dropped move
}

} // namespace
} // namespace hexhive::test
