// What the board records for a listener: one event per thing the player should
// hear, with the cells and colours involved, and cell names that follow the rows.
#include "BoardFixture.h"

#include "game/CellNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace hexhive::test {
namespace {

TEST(CellNames, RowsFollowTheHexagonAndNamesAreUnique) {
    const std::array<std::size_t, kCellRows> lengths{5, 6, 7, 8, 9, 8, 7, 6, 5};
    std::set<std::string> names;
    for (std::size_t row = 0; row < lengths.size(); ++row) {
        ASSERT_EQ(Rows().cells.at(row).size(), lengths.at(row)) << "row " << row;
        for (const int k : Rows().cells.at(row)) {
            names.insert(CellName(k));
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(NumCells));
    EXPECT_EQ(CellName(0), "E5"); // the centre
    EXPECT_EQ(CellName(kNoCell), "off the board");
}

TEST(CellNames, NeighboursAreOneApartAlongTheRow) {
    // East of every cell but the last of its row is the next place in the same row.
    for (int k = 0; k < NumCells; ++k) {
        const int east = NearTable().at(static_cast<std::size_t>(k)).at(East);
        const auto& row = Rows().cells.at(static_cast<std::size_t>(Rows().row.at(k)));
        if (east == kNoCell) {
            EXPECT_EQ(row.back(), k) << CellName(k);
            continue;
        }
        const std::string here = CellName(k);
        const std::string there = CellName(east);
        EXPECT_EQ(here[0], there[0]);
        EXPECT_EQ(std::stoi(there.substr(1)), std::stoi(here.substr(1)) + 1) << here;
    }
}

class BoardEvents : public BoardTest {};

TEST_F(BoardEvents, SelectingMovingAndLettingGoAreRecorded) {
    Load(Position({{0, '2'}, {30, '4'}}));
    ASSERT_EQ(PressCell(30), PressOutcome::Selected);
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    EXPECT_TRUE(board.DropSelection());
    EXPECT_FALSE(board.DropSelection()); // nothing selected any more
    const auto events = board.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<BallSelected>(events[0]).cell, 30);
    EXPECT_EQ(std::get<BallSelected>(events[1]).color, 2);
    EXPECT_EQ(std::get<SelectionDropped>(events[2]).cell, 0);
    EXPECT_EQ(board.vars().Checked, kNoCell);
    EXPECT_FALSE(board.cell(0).Ball->playing); // it stands again
    EXPECT_TRUE(board.TakeEvents().empty());

    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    ASSERT_EQ(PressCell(1), PressOutcome::MoveStarted);
    EXPECT_FALSE(board.DropSelection()); // a move under way keeps its ball
    (void)TickUntilMoveEnds();
    const auto moved = board.TakeEvents();
    ASSERT_FALSE(moved.empty());
    const auto& landed = std::get<BallLanded>(moved[1]);
    EXPECT_EQ(landed.cell, 1);
    EXPECT_EQ(landed.color, 2);
}

TEST_F(BoardEvents, AnEnclosedCellIsReportedAsNoPath) {
    Load(Position({{0, '1'}, {19, '2'}, {38, '2'}, {60, '2'}}));
    ASSERT_EQ(PressCell(0), PressOutcome::Selected);
    ASSERT_EQ(PressCell(37), PressOutcome::NoPath);
    const auto events = board.TakeEvents();
    EXPECT_EQ(std::get<NoPathTo>(events.back()).cell, 37);
}

TEST_F(BoardEvents, AClearingNamesEveryShapeWithItsPoints) {
    // A row of five through c0 (4 points) crossing nothing else.
    Load("11..1..1.....1....................................3..........");
    root.stScore = "10";
    ASSERT_FALSE(board.ClearLines(0).empty());
    const auto events = board.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    const auto& cleared = std::get<ShapesCleared>(events[0]);
    ASSERT_EQ(cleared.shapes.size(), 1u);
    EXPECT_EQ(cleared.shapes[0].kind, ShapeKind::Line);
    EXPECT_EQ(cleared.shapes[0].balls, 4);
    // The cells it emptied, so that they can be told.
    std::vector<int> cells = cleared.shapes[0].cells;
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 4, 7, 13}));
    EXPECT_EQ(cleared.cell, 0);
    EXPECT_EQ(cleared.points, 4);
    EXPECT_EQ(cleared.balls, 5);
    EXPECT_EQ(cleared.score, 14);
}

TEST_F(BoardEvents, NewBallsAndTheEndOfTheGameAreRecorded) {
    Load(Position({}, '1'));
    board.AddNewBalls(); // a full board: no free cell for the first ball
    const auto events = board.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<GameEnded>(events[0]).score, 0);

    Load(Position({}));
    services.scripted = {0, 0, 1, 5, 2, 9};
    board.AddNewBalls();
    const auto added = std::get<BallsAdded>(board.TakeEvents().at(0));
    ASSERT_FALSE(added.balls.empty());
    for (const PlacedBall& ball : added.balls) {
        EXPECT_TRUE(board.cell(ball.cell).isBall);
        EXPECT_EQ(board.cell(ball.cell).Ball->color, ball.color);
    }
}

TEST_F(BoardEvents, AnUnheardBoardKeepsOnlyItsLatestEvents) {
    Load(Position({{0, '2'}, {30, '4'}}));
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(PressCell(i % 2 == 0 ? 30 : 0), PressOutcome::Selected);
    }
    const auto events = board.TakeEvents();
    EXPECT_LE(events.size(), 64u);
    EXPECT_EQ(std::get<BallSelected>(events.back()).cell, 0);
}

} // namespace
} // namespace hexhive::test
