// Whole games played through the mouse: the end of a game, the score save window,
// the stored result, the score table and Publish.
#include "SceneHarness.h"

#include "screens/SceneSettings.h"

#include <gmock/gmock.h>

namespace hexhive::test {
namespace {

using ::testing::_;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::Pair;

// Reverses the chained XOR of a published result, checking both checksums.
std::string DecodePublished(std::string_view digits) {
    std::string text;
    unsigned previous = settings::kCryptoStart;
    for (std::size_t i = 0; i + 3 <= digits.size(); i += 3) {
        const unsigned code = std::stoul(std::string(digits.substr(i, 3))) ^ previous;
        text += static_cast<char>(code);
        previous = code;
    }
    if (text.size() < 2) {
        return "<too short>";
    }
    unsigned plainSum = 0;
    unsigned maskedSum = 0;
    for (const unsigned char c : text.substr(2)) {
        plainSum = (plainSum + c) % 256;
        maskedSum = (maskedSum + (c ^ settings::kCryptoMask)) % 256;
    }
    if (static_cast<unsigned char>(text[0]) != plainSum ||
        static_cast<unsigned char>(text[1]) != maskedSum) {
        return "<bad checksums>";
    }
    return text.substr(2);
}

class ScoreSession : public SceneHarness {
  protected:
    ScoreSession() {
        // Master fills the board fastest.
        ClickButton(ButtonId::HelpPlay);
        ClickButton(ButtonId::Options);
        ClickButton(ButtonId::OptionsLevel);
        ClickButton(ButtonId::OptionsLevel);
        ClickButton(ButtonId::OptionsOk);
        (void)TakeCommands();
    }
    [[nodiscard]] const ScoreSaveWindow* SaveWindow() const {
        return scene_.Windows().Get<ScoreSaveWindow>();
    }
    [[nodiscard]] const ScoreTableWindow* Table() const {
        return scene_.Windows().Get<ScoreTableWindow>();
    }
};

TEST_F(ScoreSession, AFinishedGameIsSavedUnderTheTypedNameAndListed) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    EXPECT_EQ(BallsOnBoard(), NumCells);
    EXPECT_EQ(SaveWindow()->stYourScore, "Your score is " + finalScore);
    EXPECT_THAT(TakeCommands(), Contains(Pair("names", "m")));
    EXPECT_EQ(SaveWindow()->Name(), ""); // nothing stored yet

    // The host lays its input over the field; the player types a name with a stray tab.
    const auto field = scene_.NameFieldRect();
    ASSERT_TRUE(field.has_value());
    Click({field->left + field->width / 2, field->top + field->height / 2});
    EXPECT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>()); // the field is no button
    EXPECT_TRUE(scene_.EditNameField("Ann\tLee\n"));
    EXPECT_EQ(scene_.NameFieldText(), "AnnLee");

    (void)TakeCommands();
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_THAT(TakeCommands(),
                ElementsAre(Pair("2", ""), Pair("score", "2001-Dec-5\t(m) AnnLee\t" + finalScore)));
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_FALSE(scene_.NameFieldRect().has_value());
    EXPECT_EQ(BallsOnBoard(), 30); // a new game on Master
    EXPECT_EQ(scene_.Root().stScore, "0");

    ClickButton(ButtonId::Scores);
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->rows[0].stDate, "2001-Dec-5");
    EXPECT_EQ(Table()->rows[0].stName, "AnnLee");
    EXPECT_EQ(Table()->rows[0].stScore, finalScore);
    EXPECT_EQ(Table()->rows[1].stName, "");

    // The next game's end offers the stored name; Cancel stores nothing.
    ClickButton(ButtonId::ScoreTableClose);
    ASSERT_TRUE(PlayUntilGameEnds());
    EXPECT_EQ(SaveWindow()->Name(), "AnnLee");
    ClickButton(ButtonId::ScoreSaveCancel);
    EXPECT_EQ(scene_.Root().stScore, "0");
    ClickButton(ButtonId::Scores);
    EXPECT_EQ(Table()->rows[1].stName, "");
}

TEST_F(ScoreSession, PublishSendsTheBestShownResultEncoded) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    scene_.EditNameField("Bo");
    ClickButton(ButtonId::ScoreSaveOk);
    ClickButton(ButtonId::Scores);
    ClickButton(ButtonId::ScoreTablePublish);

    EXPECT_FALSE(scene_.Windows().AnyOpen());
    ASSERT_EQ(addresses_.size(), 1U);
    const std::string prefix = std::string(settings::kResultsHost) + "/cgi-bin/gameres.pl?e=";
    ASSERT_TRUE(addresses_[0].starts_with(prefix)) << addresses_[0];
    const std::string payload =
        finalScore + "\t3\tBo\t" + std::string(settings::kProductCode) + "\texe";
    EXPECT_EQ(DecodePublished(std::string_view(addresses_[0]).substr(prefix.size())), payload);
}

TEST_F(ScoreSession, PublishWithAnEmptyTableSendsEmptyFields) {
    ClickButton(ButtonId::Scores);
    ClickButton(ButtonId::ScoreTablePublish);
    ASSERT_EQ(addresses_.size(), 1U);
    const auto digits = addresses_[0].substr(addresses_[0].find("?e=") + 3);
    EXPECT_EQ(DecodePublished(digits), "\t3\t\t" + std::string(settings::kProductCode) + "\texe");
}

TEST_F(ScoreSession, OkSavesTheEndedGameEvenAfterANewGameStartedMeanwhile) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    ASSERT_NE(finalScore, "0");
    ClickButton(ButtonId::New);
    EXPECT_EQ(scene_.Root().stScore, "0");
    ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(SaveWindow()->stYourScore, "Your score is " + finalScore);
    scene_.EditNameField("Ann");
    (void)TakeCommands();
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_THAT(TakeCommands(), Contains(Pair("score", "2001-Dec-5\t(m) Ann\t" + finalScore)));
}

// A save the store refuses: the window stays with the typed name and the
// reason, the game stays over, and Ok tries again.
TEST_F(ScoreSession, AFailedSaveKeepsTheWindowAndOkTriesAgain) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    store_.file = scoreFile_.parent_path() / "no-such-folder" / "table.dat";
    scene_.EditNameField("Ann");
    (void)TakeCommands();
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_THAT(TakeCommands(), Contains(Pair("score", "2001-Dec-5\t(m) Ann\t" + finalScore)));
    ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(SaveWindow()->Name(), "Ann");
    EXPECT_EQ(SaveWindow()->State(), ScoreSaveWindow::SaveState::Failed);
    EXPECT_EQ(SaveWindow()->Status(),
              "Not saved: cannot write table.dat (No such file or directory).\nOk tries again.");
    EXPECT_TRUE(SaveWindow()->StatusIsProblem());
    EXPECT_EQ(BallsOnBoard(), NumCells); // no new game yet
    RunFrames(100);                      // nor does the board check open a second window
    EXPECT_EQ(SaveWindow()->Name(), "Ann");

    store_.file = scoreFile_;
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Root().stScore, "0");
    ClickButton(ButtonId::Scores);
    EXPECT_EQ(Table()->rows[0].stName, "Ann");
    EXPECT_EQ(Table()->rows[0].stScore, finalScore);
}

// The host answers once the store's work is done: meanwhile the window says
// it is saving and a second Ok sends nothing. Cancel meanwhile asks the host to
// stop the save: the window goes once it is stopped, and says so when the
// result was stored first.
TEST_F(ScoreSession, TheWindowWaitsForTheAnswerAndSaysSo) {
    deferSaveAnswers_ = true;
    enum class Cancel { No, StoppedInTime, StoredFirst };
    const struct {
        const char* what;
        Cancel cancel;
    } cases[] = {{"answered while waiting", Cancel::No},
                 {"Cancel meanwhile, the save stopped in time", Cancel::StoppedInTime},
                 {"Cancel meanwhile, the result stored first", Cancel::StoredFirst}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PlayUntilGameEnds());
        scene_.EditNameField("Bo");
        (void)TakeCommands();
        ClickButton(ButtonId::ScoreSaveOk);
        ClickButton(ButtonId::ScoreSaveOk);
        const std::vector<Command> sent = TakeCommands();
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const Command& command) { return command.first == "score"; }),
                  1);
        ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
        EXPECT_EQ(SaveWindow()->Status(), "Saving your result...");
        EXPECT_FALSE(SaveWindow()->StatusIsProblem());
        if (c.cancel != Cancel::No) {
            ClickButton(ButtonId::ScoreSaveCancel);
            EXPECT_THAT(TakeCommands(), Contains(Pair("stopsave", "")));
            ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
            EXPECT_EQ(SaveWindow()->Status(), kStoppingNote);
            if (c.cancel == Cancel::StoppedInTime) {
                saveAnswers_.front() = std::string(channel::kSaveStopped);
                AnswerNextSave();
            } else {
                AnswerNextSave();
                ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
                EXPECT_EQ(SaveWindow()->Status(), kStoredDespiteCancelNote);
                ClickButton(ButtonId::ScoreSaveCancel);
                EXPECT_THAT(TakeCommands(), Not(Contains(Pair("score", _))));
            }
            EXPECT_FALSE(scene_.Windows().AnyOpen());
            EXPECT_EQ(BallsOnBoard(), 30);
            continue;
        }
        RunFrames(10);
        EXPECT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
        AnswerNextSave();
        EXPECT_FALSE(scene_.Windows().AnyOpen());
        EXPECT_EQ(BallsOnBoard(), 30);
        EXPECT_THAT(TakeCommands(), Contains(Pair("paint", "")));
    }
}

// An offer of a name that comes after the player began to type is dropped, and
// so is an answer to a "score" the scene never sent.
TEST_F(ScoreSession, LateOrStrayAnswersLeaveTheWindowAsItIs) {
    ASSERT_TRUE(PlayUntilGameEnds());
    scene_.EditNameField("Ann");
    EXPECT_EQ(scene_.SetVariable(channel::NameFieldPath(), "Zed"), SetVariableOutcome::Written);
    EXPECT_EQ(SaveWindow()->Name(), "Ann");
    EXPECT_EQ(scene_.SetVariable(channel::SaveResultPath(), ""), SetVariableOutcome::WindowNotOpen);
    ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(SaveWindow()->State(), ScoreSaveWindow::SaveState::Editing);

    // A stray answer is not taken for the answer to the next Ok.
    deferSaveAnswers_ = true;
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_EQ(SaveWindow()->State(), ScoreSaveWindow::SaveState::Saving);
    AnswerNextSave();
    EXPECT_FALSE(scene_.Windows().AnyOpen());
}

// A window opened over the ended game, and the way the player closes it again.
struct OverTheEndedGame {
    const char* name;
    ButtonId opener;
    ButtonId closer;
};

class WindowOverTheEndedGame : public ScoreSession,
                               public ::testing::WithParamInterface<OverTheEndedGame> {};

TEST_P(WindowOverTheEndedGame, WaitsForItAndBringsBackWhatWasTyped) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    scene_.EditNameField("Ann");
    ClickButton(GetParam().opener);
    ASSERT_TRUE(scene_.Windows().AnyOpen());
    EXPECT_FALSE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_FALSE(scene_.NameFieldRect().has_value());

    // The board is still full, but the check waits while the window is open.
    RunFrames(100);
    EXPECT_TRUE(scene_.Windows().AnyOpen());
    EXPECT_FALSE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_THAT(TakeCommands(), ::testing::Not(Contains(::testing::Key("score"))));

    ClickButton(GetParam().closer);
    ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(SaveWindow()->stYourScore, "Your score is " + finalScore);
    EXPECT_EQ(SaveWindow()->Name(), "Ann");
    EXPECT_TRUE(scene_.NameFieldTyped());
    // Coming back asks the host for no name, which would overwrite the typed one.
    EXPECT_THAT(TakeCommands(), ::testing::Not(Contains(::testing::Key("names"))));

    RunFrames(100); // the returned window is the only one: no second end of the game
    ClickButton(ButtonId::ScoreSaveOk);
    EXPECT_THAT(TakeCommands(), Contains(Pair("score", "2001-Dec-5\t(m) Ann\t" + finalScore)));
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Root().stScore, "0");
}

INSTANTIATE_TEST_SUITE_P(
    ByTopBarAndOwnButton, WindowOverTheEndedGame,
    ::testing::Values(OverTheEndedGame{"ScoresTwice", ButtonId::Scores, ButtonId::Scores},
                      OverTheEndedGame{"ScoresClose", ButtonId::Scores, ButtonId::ScoreTableClose},
                      OverTheEndedGame{"HelpPlay", ButtonId::Help, ButtonId::HelpPlay},
                      OverTheEndedGame{"OptionsOk", ButtonId::Options, ButtonId::OptionsOk},
                      OverTheEndedGame{"OptionsTwice", ButtonId::Options, ButtonId::Options},
                      OverTheEndedGame{"ExitCancel", ButtonId::Exit, ButtonId::ExitCancel}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ScoreSession, TheEndedGameWaitsThroughSeveralWindowsAndExitStillQuits) {
    ASSERT_TRUE(PlayUntilGameEnds());
    const std::string finalScore = scene_.Root().stScore;
    ClickButton(ButtonId::Scores);
    ClickButton(ButtonId::Options); // one window replaces the other
    ClickButton(ButtonId::New);     // a new game under the options window
    RunFrames(60);
    EXPECT_TRUE(scene_.Windows().IsOpen<OptionsWindow>());
    ClickButton(ButtonId::OptionsOk);
    ASSERT_TRUE(scene_.Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(SaveWindow()->stYourScore, "Your score is " + finalScore);
    EXPECT_FALSE(scene_.NameFieldTyped()); // still the offered name, nothing typed

    ClickButton(ButtonId::Exit);
    (void)TakeCommands();
    ClickButton(ButtonId::ExitOk);
    EXPECT_THAT(TakeCommands(), Contains(Pair("exit", "")));
}

TEST_F(ScoreSession, CancelEndsTheGameOverForGood) {
    ASSERT_TRUE(PlayUntilGameEnds());
    ClickButton(ButtonId::Help);
    ClickButton(ButtonId::HelpPlay);
    ClickButton(ButtonId::ScoreSaveCancel);
    ClickButton(ButtonId::Scores);
    ClickButton(ButtonId::ScoreTableClose);
    EXPECT_FALSE(scene_.Windows().AnyOpen());
    EXPECT_EQ(scene_.Root().stScore, "0");
    EXPECT_LT(BallsOnBoard(), NumCells);
}

} // namespace
} // namespace hexhive::test
