// The keyboard alone: the cursor over the board, moves by Space and Enter, the
// top bar's shortcuts, and each window's Enter, Escape, Tab and Space.
#include "SceneHarness.h"

#include <gmock/gmock.h>

#include <cmath>

namespace hexhive::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class KeySession : public SceneHarness {
  protected:
    // Walks the cursor to cell k by hex steps, each to the neighbour nearest k.
    void CursorTo(int k) {
        const CursorStep steps[] = {CursorStep::East, CursorStep::SouthEast, CursorStep::SouthWest,
                                    CursorStep::West, CursorStep::NorthWest, CursorStep::NorthEast};
        for (int hops = 0; scene_.CursorCell() != k; ++hops) {
            ASSERT_LT(hops, 10) << "cursor lost on the way to c" << k;
            const Point target = CellPosition(k);
            int best = 0;
            double bestDistance = 1e9;
            for (int d = 0; d < kDirections; ++d) {
                const int next = NearTable()[static_cast<std::size_t>(scene_.CursorCell())]
                                            [static_cast<std::size_t>(d)];
                if (next == kNoCell) {
                    continue;
                }
                const Point at = CellPosition(next);
                const double distance = std::hypot(at.x - target.x, at.y - target.y);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = d;
                }
            }
            scene_.CursorKey(steps[best]);
        }
    }
    // A free cell next to a ball, and that ball: a one-hop move.
    std::pair<int, int> OneHopMove() const {
        for (int k = 0; k < NumCells; ++k) {
            if (!scene_.Board().cell(k).isBall) {
                continue;
            }
            for (const int near : NearTable()[static_cast<std::size_t>(k)]) {
                if (near != kNoCell && !scene_.Board().cell(near).isBall) {
                    return {k, near};
                }
            }
        }
        return {kNoCell, kNoCell};
    }
    // Commands without the frame's drag bracket ("1", "2") that a mouse press adds.
    std::vector<Command> TakeWindowCommands() {
        std::vector<Command> kept;
        for (Command& command : TakeCommands()) {
            if (command.first != "1" && command.first != "2") {
                kept.push_back(std::move(command));
            }
        }
        return kept;
    }
};

TEST_F(KeySession, TheCursorStartsHiddenAtTheCentreAndAMousePressHidesIt) {
    EXPECT_EQ(scene_.CursorCell(), 0);
    EXPECT_FALSE(scene_.KeyboardInUse());
    scene_.CursorKey(CursorStep::Up);
    EXPECT_TRUE(scene_.KeyboardInUse());
    EXPECT_EQ(scene_.CursorCell(), 5);
    Click(CellOnStage(30));
    EXPECT_FALSE(scene_.KeyboardInUse());
    // The cursor stays where the keys left it.
    EXPECT_EQ(scene_.CursorCell(), 5);
}

TEST_F(KeySession, SpaceAndEnterPlayAMoveAsThePressesOfTheMouseWould) {
    scene_.Key(SceneKey::Enter); // Play: the help window closes
    ASSERT_FALSE(scene_.Windows().AnyOpen());
    const auto [ball, free] = OneHopMove();
    ASSERT_NE(ball, kNoCell);
    const int colour = scene_.Board().cell(ball).Ball->kind;

    CursorTo(ball);
    scene_.Key(SceneKey::Space);
    EXPECT_EQ(scene_.Board().vars().Checked, ball);
    EXPECT_EQ(scene_.Board().cell(ball).Ball->frame, kFrameJump);
    CursorTo(free);
    scene_.Key(SceneKey::Enter);
    EXPECT_TRUE(scene_.Board().vars().Moving);
    FinishMove();
    EXPECT_FALSE(scene_.Board().cell(ball).isBall);
    ASSERT_TRUE(scene_.Board().cell(free).Ball);
    EXPECT_EQ(scene_.Board().cell(free).Ball->kind, colour);
}

TEST_F(KeySession, UnderAWindowSpaceAndEnterNeverReachTheBoard) {
    ClickButton(ButtonId::HelpPlay);
    const int ball = FirstBallCell();
    CursorTo(ball);
    scene_.Shortcut(ButtonId::Scores);
    scene_.Key(SceneKey::Space); // the focus mark rests on Close: it closes the table
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Board().vars().Checked, kNoCell);
    scene_.Key(SceneKey::Space);
    EXPECT_EQ(scene_.Board().vars().Checked, ball);
}

TEST_F(KeySession, EachShortcutActsAsItsButtonsRelease) {
    struct Case {
        ButtonId button;
        std::vector<Command> commands; // what the button's release sends
        std::size_t window;            // the window open afterwards (variant index)
    };
    const std::size_t none = OpenWindow(std::monostate{}).index();
    const std::size_t help = OpenWindow(HelpWindow{}).index();
    // Each case starts with the help window open, as the game does.
    const std::vector<Case> cases{
        {ButtonId::New, {}, help},
        {ButtonId::Scores,
         {{"getscore", "n"}, {"paint", ""}},
         OpenWindow(ScoreTableWindow{}).index()},
        {ButtonId::Options, {{"names", ""}, {"paint", ""}}, OpenWindow(OptionsWindow{}).index()},
        {ButtonId::Help, {{"paint", ""}}, none},
        {ButtonId::Size, {{"small", ""}}, help},
        {ButtonId::Hide, {{"down", ""}}, help},
        {ButtonId::Exit, {{"paint", ""}}, OpenWindow(ExitWindow{}).index()},
    };
    for (const Case& c : cases) {
        if (!scene_.Windows().IsOpen<HelpWindow>()) {
            scene_.ShowHelpWnd();
        }
        (void)TakeCommands();
        scene_.Shortcut(c.button);
        EXPECT_EQ(TakeCommands(), c.commands) << static_cast<int>(c.button);
        EXPECT_EQ(scene_.Windows().Current().index(), c.window) << static_cast<int>(c.button);
        // The mouse on the same button from the same state: the same, inside the
        // frame's drag bracket.
        if (!scene_.Windows().IsOpen<HelpWindow>()) {
            scene_.ShowHelpWnd();
        }
        (void)TakeCommands();
        ClickButton(c.button);
        EXPECT_EQ(TakeWindowCommands(), c.commands) << static_cast<int>(c.button);
        EXPECT_EQ(scene_.Windows().Current().index(), c.window) << static_cast<int>(c.button);
    }
    // A window's button is no shortcut.
    (void)TakeCommands();
    scene_.Shortcut(ButtonId::ExitOk);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_TRUE(scene_.Windows().IsOpen<ExitWindow>());
}

TEST_F(KeySession, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        void (Scene::*open)();
        SceneKey key;
        std::vector<Command> commands;
    };
    const std::vector<Case> cases{
        {&Scene::ShowHelpWnd, SceneKey::Enter, {}},
        {&Scene::ShowHelpWnd, SceneKey::Escape, {}},
        {&Scene::ShowExitWnd, SceneKey::Enter, {{"exit", ""}, {"quit", ""}}},
        {&Scene::ShowExitWnd, SceneKey::Escape, {}},
        {&Scene::ShowOptionsWnd, SceneKey::Enter, {}},
        // No Cancel: Escape closes it as the top bar's Options button does.
        {&Scene::ShowOptionsWnd, SceneKey::Escape, {{"paint", ""}}},
        {&Scene::ShowScoreTableWnd, SceneKey::Enter, {}},
        {&Scene::ShowScoreTableWnd, SceneKey::Escape, {}},
    };
    scene_.HideHelpWnd();
    for (const Case& c : cases) {
        (scene_.*c.open)();
        ASSERT_TRUE(scene_.Windows().AnyOpen());
        (void)TakeCommands();
        scene_.Key(c.key);
        EXPECT_FALSE(scene_.Windows().AnyOpen());
        EXPECT_EQ(TakeCommands(), c.commands);
    }
    // The score save window: Escape is its Cancel, Enter its Ok, which saves.
    scene_.ShowScoreSaveWnd(42);
    scene_.Key(SceneKey::Escape);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    scene_.ShowScoreSaveWnd(42);
    ASSERT_TRUE(scene_.EditNameField("Ann"));
    (void)TakeCommands();
    scene_.Key(SceneKey::Enter);
    const std::vector<Command> commands = TakeCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().first, "score");
}

TEST_F(KeySession, TabWalksTheStopsAndSpaceTogglesTheFocusedLine) {
    scene_.Shortcut(ButtonId::Options);
    ASSERT_TRUE(scene_.Windows().IsOpen<OptionsWindow>());
    EXPECT_EQ(scene_.Focus(), FocusStop(ButtonId::OptionsOk));
    std::vector<FocusStop> visited;
    for (int i = 0; i < 4; ++i) {
        scene_.Key(SceneKey::Tab);
        visited.push_back(scene_.Focus());
    }
    EXPECT_THAT(visited,
                ElementsAre(FocusStop(ButtonId::OptionsSound), FocusStop(ButtonId::OptionsLevel),
                            FocusStop(ButtonId::OptionsAutoClear), FocusStop(ButtonId::OptionsOk)));
    scene_.Key(SceneKey::BackTab);
    scene_.Key(SceneKey::BackTab);
    EXPECT_EQ(scene_.Focus(), FocusStop(ButtonId::OptionsLevel));
    scene_.Key(SceneKey::Space);
    EXPECT_EQ(scene_.Root().opLevel, 1);
    EXPECT_EQ(scene_.Windows().Get<OptionsWindow>()->stLevel, "Level Expert");
    EXPECT_EQ(scene_.stLevel(), "Level Expert"); // the display follows the level at once
    // Enter on a line is Ok: the level changed, so a new game starts.
    scene_.Key(SceneKey::Enter);
    EXPECT_FALSE(scene_.Windows().AnyOpen());

    // The exit window: Tab to Cancel, where Enter presses Cancel, not Ok.
    scene_.Shortcut(ButtonId::Exit);
    scene_.Key(SceneKey::Tab);
    EXPECT_EQ(scene_.Focus(), FocusStop(ButtonId::ExitCancel));
    (void)TakeCommands();
    scene_.Key(SceneKey::Enter);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_TRUE(TakeCommands().empty());
    // Opened afresh, the mark is back on the default button.
    scene_.Shortcut(ButtonId::Exit);
    EXPECT_EQ(scene_.Focus(), FocusStop(ButtonId::ExitOk));

    // The score save window starts on its name field, then Ok and Cancel.
    scene_.ShowScoreSaveWnd(7);
    EXPECT_EQ(scene_.Focus(), FocusStop());
    scene_.Key(SceneKey::Space); // the field takes blanks itself; nothing is pressed
    EXPECT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    scene_.Key(SceneKey::BackTab);
    EXPECT_EQ(scene_.Focus(), FocusStop(ButtonId::ScoreSaveCancel));
}

TEST_F(KeySession, ColourMarksAreOffAtStartAndToggle) {
    EXPECT_FALSE(scene_.ColourMarks());
    scene_.ToggleColourMarks();
    EXPECT_TRUE(scene_.ColourMarks());
    scene_.ToggleColourMarks();
    EXPECT_FALSE(scene_.ColourMarks());
}

} // namespace
} // namespace hexhive::test
