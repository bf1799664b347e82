// The options window: level, sound and auto clear, with and without Ok.
#include "SceneHarness.h"

#include <gmock/gmock.h>

namespace hexhive::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The constructor closes the help window, opens the options and empties the command log, so each
// test begins with the options window open and sees only its own commands.
class OptionsSession : public SceneHarness {
  protected:
    OptionsSession() {
        ClickButton(ButtonId::HelpPlay);
        ClickButton(ButtonId::Options);
        (void)TakeCommands();
    }
    // Call it only while the options window is open, as the result of Get is dereferenced
    // unchecked.
    [[nodiscard]] const OptionsWindow& Window() const {
        return *scene_.Windows().Get<OptionsWindow>();
    }
    // Records which cells hold a ball, not the colours. Comparing two patterns shows whether a new
    // game has dealt the board again.
    [[nodiscard]] std::vector<bool> BallPattern() const {
        std::vector<bool> pattern;
        for (const Cell& cell : scene_.Board().cells()) {
            pattern.push_back(cell.isBall);
        }
        return pattern;
    }
};

TEST_F(OptionsSession, OpensWithTheStartingValuesAndAsksForNames) {
    // The window is already open, so the first click closes it, sending only "paint", and the
    // second opens it again, sending "names" and then "paint". Each click adds its "1" and "2" in
    // front.
    ClickButton(ButtonId::Options);
    ClickButton(ButtonId::Options);
    EXPECT_THAT(TakeCommands(),
                ElementsAre(Pair("1", ""), Pair("2", ""), Pair("paint", ""), Pair("1", ""),
                            Pair("2", ""), Pair("names", ""), Pair("paint", "")));
    EXPECT_EQ(Window().stLevel, "Level Novice");
    EXPECT_EQ(Window().stSound, "Sound On");
    EXPECT_EQ(Window().stClear, "Auto Clear On");
}

TEST_F(OptionsSession, LevelChangedThenOkStartsANewGameOnTheNewLevel) {
    ClickButton(ButtonId::OptionsLevel);
    EXPECT_EQ(Window().stLevel, "Level Expert");
    EXPECT_EQ(scene_.stLevel(), "Level Expert");
    (void)TakeCommands();
    ClickButton(ButtonId::OptionsOk);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_THAT(TakeCommands(), ElementsAre(Pair("2", ""))); // no "paint" after Ok
    EXPECT_EQ(scene_.stLevel(), "Level Expert");
    // Expert deals 20 balls, so the count shows that the new game took the new level and not just
    // the label.
    EXPECT_EQ(BallsOnBoard(), 20);
    EXPECT_EQ(scene_.Root().stScore, "0");
}

TEST_F(OptionsSession, ThreeLevelClicksComeBackAndOkStartsNoGame) {
    const auto before = BallPattern();
    // The level runs 0, 1, 2 and back to 0, so after three clicks it equals the one the window
    // opened with, and Ok has no change to act on.
    for (int i = 0; i < 3; ++i) {
        ClickButton(ButtonId::OptionsLevel);
    }
    EXPECT_EQ(Window().stLevel, "Level Novice");
    ClickButton(ButtonId::OptionsOk);
    EXPECT_EQ(BallPattern(), before);
}

TEST_F(OptionsSession, LevelChangedThenClosedFromTheTopBarActsWithoutANewGame) {
    const auto before = BallPattern();
    // Two clicks take the level from 0 to 2. The top bar's button then closes the window without
    // Ok, which keeps the level but leaves the board alone.
    ClickButton(ButtonId::OptionsLevel);
    ClickButton(ButtonId::OptionsLevel);
    ClickButton(ButtonId::Options);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Root().opLevel, 2);
    EXPECT_EQ(scene_.stLevel(), "Level Master"); // the display shows the level in force
    EXPECT_EQ(BallPattern(), before);

    (void)TakeCommands();
    ClickButton(ButtonId::Scores);
    // The argument follows the level in force: "m" here for Master, where Novice sends "n".
    EXPECT_THAT(TakeCommands(), ::testing::Contains(Pair("getscore", "m")));
}

TEST_F(OptionsSession, LevelDisplayFollowsEveryClickWhateverClosesTheWindow) {
    const char* const texts[] = {"Level Expert", "Level Master", "Level Novice"};
    for (const char* text : texts) {
        ClickButton(ButtonId::OptionsLevel);
        EXPECT_EQ(scene_.stLevel(), text);
    }
    // A fourth click moves on from Novice to Expert, so a fall back to the starting level would
    // show below.
    ClickButton(ButtonId::OptionsLevel);
    // The score table replaces the options window; the choice stays in force and shown.
    ClickButton(ButtonId::Scores);
    EXPECT_TRUE(scene_.Windows().IsOpen<ScoreTableWindow>());
    EXPECT_EQ(scene_.Root().opLevel, 1);
    EXPECT_EQ(scene_.stLevel(), "Level Expert");
}

TEST_F(OptionsSession, SoundAndAutoClearToggleAndAreKeptWithoutOk) {
    ClickButton(ButtonId::OptionsSound);
    ClickButton(ButtonId::OptionsAutoClear);
    EXPECT_EQ(Window().stSound, "Sound Off");
    EXPECT_EQ(Window().stClear, "Auto Clear Off");
    // The stored values run opposite to the words: 0 is on and 1 is off, for sound and auto clear
    // alike.
    EXPECT_EQ(scene_.Root().opSound, 1);
    EXPECT_EQ(scene_.Root().opAutoClear, 1);
    ClickButton(ButtonId::Exit); // replaced: the values stay
    ClickButton(ButtonId::Options);
    EXPECT_EQ(Window().stSound, "Sound Off");
    EXPECT_EQ(Window().stClear, "Auto Clear Off");
    ClickButton(ButtonId::OptionsSound);
    EXPECT_EQ(Window().stSound, "Sound On");
    EXPECT_EQ(scene_.Root().opSound, 0);
}

TEST_F(OptionsSession, WhereLinesOverlapTheUpperLineTakesTheClick) {
    // Between the level and the auto-clear line's rectangles: auto clear wins.
    const Point overlap = BoardToStage({0, 15});
    // Both clicks lie where the level line also reaches, so opLevel must stay 0 throughout, while
    // each click flips just the line that wins.
    Click(overlap);
    EXPECT_EQ(scene_.Root().opAutoClear, 1);
    EXPECT_EQ(scene_.Root().opLevel, 0);
    // Between the sound and the level line: sound wins.
    Click(BoardToStage({0, -50}));
    EXPECT_EQ(scene_.Root().opSound, 1);
    EXPECT_EQ(scene_.Root().opLevel, 0);
}

} // namespace
} // namespace hexhive::test
