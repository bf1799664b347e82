/*
 * Checks which buttons stand on the top bar and how a tracker turns pointer events into clicks and
 * button looks. The tests share a helper that finds a top bar button's centre by its id, and use
 * these centres as pointer positions. The tracker tests each play one sequence on a fresh tracker,
 * so the order of calls matters: an expectation depends on the pointer position and the press left
 * by the calls before it.
 */
#include "screens/Buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace hexhive::test {
namespace {

// An id that is not on the top bar yields a default Point and no failure, so pass only top bar
// ids.
Point CentreOf(ButtonId id) {
    for (const Button& button : TopBarButtons()) {
        if (button.id == id) {
            return std::get<FlatHexagon>(button.area).centre;
        }
    }
    return {};
}

TEST(Buttons, EveryIdIsEitherOnTheTopBarOrInAWindow) {
    std::vector<ButtonId> topBar;
    for (const Button& button : TopBarButtons()) {
        topBar.push_back(button.id);
    }
    ASSERT_EQ(topBar.size(), 7U);
    // Walks the ids by value, so one declared with a value above ScoreTablePublish would go
    // unchecked here.
    for (int k = 0; k <= static_cast<int>(ButtonId::ScoreTablePublish); ++k) {
        const auto id = static_cast<ButtonId>(k);
        const bool onTopBar = std::find(topBar.begin(), topBar.end(), id) != topBar.end();
        // Two bools that differ: an id found in both places fails, and so does one found in
        // neither.
        EXPECT_NE(IsWindowButton(id), onTopBar) << k;
    }
}

TEST(ButtonTracker, ActsOnlyOnReleaseOverTheButtonThatTookThePress) {
    const auto buttons = TopBarButtons();
    const Point newButton = CentreOf(ButtonId::New);
    const Point scores = CentreOf(ButtonId::Scores);
    const Point nowhere{345, 300};

    ButtonTracker tracker;
    tracker.Press(buttons, newButton);
    EXPECT_EQ(tracker.Release(buttons, newButton), ButtonId::New);

    tracker.Press(buttons, newButton);
    EXPECT_EQ(tracker.Release(buttons, nowhere), std::nullopt);

    tracker.Press(buttons, nowhere);
    EXPECT_EQ(tracker.Release(buttons, newButton), std::nullopt);

    tracker.Press(buttons, newButton);
    EXPECT_EQ(tracker.Release(buttons, scores), std::nullopt);
}

TEST(ButtonTracker, UpOverDownStates) {
    const auto buttons = TopBarButtons();
    const Point help = CentreOf(ButtonId::Help);
    ButtonTracker tracker;
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Help), ButtonVisual::Up);
    tracker.Move(help);
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Help), ButtonVisual::Over);
    // The tooltip bubble hangs below the face but is no part of the hit area.
    tracker.Move({help.x - 5, help.y + 30});
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Help), ButtonVisual::Up);
    tracker.Press(buttons, help);
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Help), ButtonVisual::Down);
    // The press on Help is still held, so Options stays Up under the pointer instead of turning
    // Over.
    tracker.Move(CentreOf(ButtonId::Options));
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Help), ButtonVisual::Up);
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Options), ButtonVisual::Up);
}

TEST(ButtonTracker, LeavingEndsTheHoverAndACancelledPressActsOnNothing) {
    const auto buttons = TopBarButtons();
    const Point size = CentreOf(ButtonId::Size);
    ButtonTracker tracker;
    tracker.Move(size);
    ASSERT_EQ(tracker.Visual(buttons, ButtonId::Size), ButtonVisual::Over);
    tracker.Leave();
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Size), ButtonVisual::Up);

    // A press that dragged the window: shown as hovered, not pressed, and its release is no click.
    tracker.Press(buttons, size);
    tracker.CancelPress();
    // No Move came since Leave, so the tracker must have taken the pointer's position from Press
    // itself.
    EXPECT_EQ(tracker.Visual(buttons, ButtonId::Size), ButtonVisual::Over);
    EXPECT_EQ(tracker.Release(buttons, size), std::nullopt);
    // The next press is a click again.
    tracker.Press(buttons, size);
    EXPECT_EQ(tracker.Release(buttons, size), ButtonId::Size);
}

} // namespace
} // namespace hexhive::test
