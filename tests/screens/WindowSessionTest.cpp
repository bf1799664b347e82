// Start-up, windows replacing one another, and presses on the board under windows.
#include "SceneHarness.h"

#include <gmock/gmock.h>

namespace hexhive::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Starts each test from a fresh scene with the help window still open, so a test that needs the
// board must close that window first. The helper does so and leaves one ball selected.
class WindowSession : public SceneHarness {
  protected:
    // Play has to come first, because a press on a ball under a window is ignored. The commands
    // sent so far are dropped, so a later check sees only its own. A failed ASSERT here ends the
    // helper alone; the test that called it runs on.
    void CloseHelpAndSelectABall() {
        ClickButton(ButtonId::HelpPlay);
        selected_ = FirstBallCell();
        ClickCell(selected_);
        ASSERT_EQ(scene_.Board().vars().Checked, selected_);
        (void)TakeCommands();
    }
    // Needs CloseHelpAndSelectABall first, and the ball still in its cell: it dereferences the
    // cell's ball without a check.
    [[nodiscard]] const BallClip& SelectedBall() const {
        return *scene_.Board().cell(selected_).Ball;
    }
    int selected_ = kNoCell;
};

TEST_F(WindowSession, StartsWithTheHelpWindowOverTheFirstBalls) {
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("showmenu", "false"), Pair("paint", "")));
    EXPECT_TRUE(scene_.Windows().IsOpen<HelpWindow>());
    EXPECT_EQ(BallsOnBoard(), 10);
    EXPECT_EQ(scene_.Root().stScore, "0");
    EXPECT_EQ(scene_.stLevel(), "Level Novice");

    // A press on a ball under the help window does nothing.
    ClickCell(FirstBallCell());
    EXPECT_EQ(scene_.Board().vars().Checked, kNoCell);

    // Play closes it without "paint", and the very next press selects.
    (void)TakeCommands();
    ClickButton(ButtonId::HelpPlay);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("2", "")));
    ClickCell(FirstBallCell());
    EXPECT_EQ(scene_.Board().vars().Checked, FirstBallCell());
}

// The face shows frame 1 at first, so 64 steps bring it to 65, the last one, and the next step
// wraps to 1. Ten more steps take it off frame 1, so that finding 1 after reopening proves a
// restart and not a face that merely stood still.
TEST_F(WindowSession, HelpFaceLoopsAndRestartsWhenReopened) {
    RunFrames(64);
    EXPECT_EQ(scene_.Windows().Get<HelpWindow>()->faceFrame, 65);
    RunFrames(1);
    EXPECT_EQ(scene_.Windows().Get<HelpWindow>()->faceFrame, 1);
    RunFrames(10);

    ClickButton(ButtonId::Help); // open: closes it
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    ClickButton(ButtonId::Help);
    ASSERT_TRUE(scene_.Windows().IsOpen<HelpWindow>());
    EXPECT_EQ(scene_.Windows().Get<HelpWindow>()->faceFrame, 1);
}

TEST_F(WindowSession, AWindowReplacesAnotherWithoutHideOrPaint) {
    ClickButton(ButtonId::Options);
    ASSERT_TRUE(scene_.Windows().IsOpen<OptionsWindow>());
    (void)TakeCommands();

    ClickButton(ButtonId::Scores);
    EXPECT_TRUE(scene_.Windows().IsOpen<ScoreTableWindow>());
    // The top-bar press lies on the rim ("1"); then the score table's own steps only.
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("1", ""), Pair("2", ""), Pair("getscore", "n"),
                                            Pair("paint", "")));

    ClickButton(ButtonId::Exit);
    EXPECT_TRUE(scene_.Windows().IsOpen<ExitWindow>());
    ClickButton(ButtonId::Exit); // the second press closes it without quitting
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    // Two presses of three commands each: the first swaps the score table for the exit window, the
    // second closes it. Both end in a single "paint".
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("1", ""), Pair("2", ""), Pair("paint", ""),
                                            Pair("1", ""), Pair("2", ""), Pair("paint", "")));
}

TEST_F(WindowSession, ExitOkSendsExitThenQuit) {
    ClickButton(ButtonId::Exit);
    (void)TakeCommands();
    ClickButton(ButtonId::ExitOk);
    // No "1" here, unlike a top-bar press: this button does not lie on the rim. The "2" comes from
    // the release and precedes what the button itself does.
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("2", ""), Pair("exit", ""), Pair("quit", "")));
    EXPECT_FALSE(scene_.Windows().AnyOpen());
}

TEST_F(WindowSession, ExitCancelLeavesTheGameAsItWas) {
    CloseHelpAndSelectABall();
    // A copy, not a reference, so it keeps the board as it was before the window opened.
    const auto cellsBefore = scene_.Board().cells();
    ClickButton(ButtonId::Exit);
    ClickButton(ButtonId::ExitCancel);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Board().vars().Checked, selected_);
    for (int k = 0; k < NumCells; ++k) {
        EXPECT_EQ(scene_.Board().cell(k).isBall, cellsBefore[static_cast<std::size_t>(k)].isBall);
    }
    EXPECT_EQ(scene_.Root().stScore, "0");
    // The selection still moves at once.
    ClickCell(FirstFreeCell());
    EXPECT_TRUE(scene_.Board().vars().Moving);
}

// The bounce is read from the ball's frame: above kFrameStand it is in motion. Opening help lets
// it run on, while the exit window sets it back to standing. The selection survives both, so a
// standing ball can still be the checked one.
TEST_F(WindowSession, HelpLeavesTheSelectedBallBouncingOtherWindowsStopIt) {
    CloseHelpAndSelectABall();
    RunFrames(3);
    ClickButton(ButtonId::Help);
    RunFrames(3);
    EXPECT_GT(SelectedBall().frame, kFrameStand);
    EXPECT_TRUE(SelectedBall().playing);

    ClickButton(ButtonId::Exit); // replaces help and stops the bounce
    EXPECT_EQ(SelectedBall().frame, kFrameStand);
    RunFrames(3);
    EXPECT_EQ(SelectedBall().frame, kFrameStand);
    EXPECT_EQ(scene_.Board().vars().Checked, selected_);
}

TEST_F(WindowSession, OpeningAWindowWithNothingSelectedStopsNothing) {
    ClickButton(ButtonId::HelpPlay);
    ClickButton(ButtonId::Exit);
    EXPECT_TRUE(scene_.Windows().IsOpen<ExitWindow>());
    EXPECT_EQ(scene_.Board().vars().Checked, kNoCell);
}

TEST_F(WindowSession, CellPressesDoNothingUnderAnyWindow) {
    CloseHelpAndSelectABall();
    // Must differ from the selected ball: pressing the selected one again could not show that the
    // selection had moved.
    const int otherBall = [&] {
        for (int k = 0; k < NumCells; ++k) {
            if (scene_.Board().cell(k).isBall && k != selected_) {
                return k;
            }
        }
        return kNoCell;
    }();
    const ButtonId openers[] = {ButtonId::Scores, ButtonId::Options, ButtonId::Help,
                                ButtonId::Exit};
    for (const ButtonId opener : openers) {
        ClickButton(opener);
        ASSERT_TRUE(scene_.Windows().AnyOpen());
        // Two presses because each would show in its own way if it got through: another ball would
        // change Checked, a free cell would set the selected ball moving.
        ClickCell(otherBall);
        ClickCell(FirstFreeCell());
        EXPECT_EQ(scene_.Board().vars().Checked, selected_) << static_cast<int>(opener);
        EXPECT_FALSE(scene_.Board().vars().Moving) << static_cast<int>(opener);
        // Without this the next opener would replace the window instead of opening over a bare
        // board.
        ClickButton(opener); // close it again
    }
    // The score save window has no opener in the list above, so it is shown by a direct call.
    scene_.ShowScoreSaveWnd(0);
    ClickCell(FirstFreeCell());
    EXPECT_FALSE(scene_.Board().vars().Moving);
}

TEST_F(WindowSession, NewUnderTheHelpWindowRefillsTheBoardAndKeepsTheWindow) {
    RunFrames(5);
    // Copied before the press, for comparison with the new filling. The count is 10 both before
    // and after, so only the places of the balls can show that the board was refilled.
    const auto before = scene_.Board().cells();
    ClickButton(ButtonId::New);
    EXPECT_TRUE(scene_.Windows().IsOpen<HelpWindow>());
    EXPECT_EQ(BallsOnBoard(), 10);
    EXPECT_EQ(scene_.Root().stScore, "0");
    bool changed = false;
    for (int k = 0; k < NumCells; ++k) {
        // One cell that differs is enough; the flag stays set once it is true.
        changed |= scene_.Board().cell(k).isBall != before[static_cast<std::size_t>(k)].isBall;
    }
    EXPECT_TRUE(changed);
}

// The first press lies on the rim and gives "1", then "2" on release. The second lies below the
// rim and gives no "1", yet its release still gives "2", even at another point than the press.
TEST_F(WindowSession, RimPressesStartADragAndEveryReleaseEndsIt) {
    (void)TakeCommands();
    scene_.MousePress({10, WindowRim::kHeight / 2});
    scene_.MouseRelease({10, WindowRim::kHeight / 2});
    scene_.MousePress({345, 300});
    scene_.MouseRelease({600, 500});
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("1", ""), Pair("2", ""), Pair("2", "")));
}

// Three presses, each giving "1" and "2" from the rim. The first two are released over their
// button and add "small" and "down". The third is pressed on Size but released elsewhere, so its
// command is missing from the end of the list.
TEST_F(WindowSession, TopBarCommandsActOnReleaseOverThePressedButton) {
    (void)TakeCommands();
    ClickButton(ButtonId::Size);
    ClickButton(ButtonId::Hide);
    scene_.MousePress(ButtonCentre(ButtonId::Size));
    scene_.MouseRelease({345, 300});
    EXPECT_THAT(TakeCommands(),
                ElementsAre(Pair("1", ""), Pair("2", ""), Pair("small", ""), Pair("1", ""),
                            Pair("2", ""), Pair("down", ""), Pair("1", ""), Pair("2", "")));
}

// Tells two refusals apart: WindowNotOpen for a path that is known but whose window is closed,
// UnknownPath for one that never matches, whatever is open.
TEST_F(WindowSession, HostWritesReachOnlyAnOpenWindow) {
    EXPECT_EQ(scene_.SetVariable("HexBoard.wndScoreTableUp.stName3", "Ann"),
              SetVariableOutcome::WindowNotOpen);
    ClickButton(ButtonId::Scores);
    EXPECT_EQ(scene_.SetVariable("HexBoard.wndScoreTableUp.stName10", "Ann"),
              SetVariableOutcome::Written);
    // Row numbers in a path count from 1, the array from 0, so stName10 lands in rows[9].
    EXPECT_EQ(scene_.Windows().Get<ScoreTableWindow>()->rows[9].stName, "Ann");
    // Each path breaks one rule: a row past 10, a leading zero, no row number, no "HexBoard." in
    // front, a window name without "Up", and something after the field name.
    for (const char* path :
         {"HexBoard.wndScoreTableUp.stName11", "HexBoard.wndScoreTableUp.stName03",
          "HexBoard.wndScoreTableUp.stName", "wndScoreTableUp.stName1",
          "HexBoard.wndScoreSave.stName", "HexBoard.wndScoreTableUp.stName1.x"}) {
        EXPECT_EQ(scene_.SetVariable(path, "x"), SetVariableOutcome::UnknownPath) << path;
    }
    EXPECT_EQ(scene_.SetVariable("HexBoard.wndScoreSaveUp.stName", "Ann"),
              SetVariableOutcome::WindowNotOpen);
    // Reopening attaches fresh, empty rows.
    ClickButton(ButtonId::Scores);
    // The first press closes the open table and this one opens it again, so the name written to
    // row 10 above must be gone.
    ClickButton(ButtonId::Scores);
    EXPECT_EQ(scene_.Windows().Get<ScoreTableWindow>()->rows[9].stName, "");
}

} // namespace
} // namespace hexhive::test
