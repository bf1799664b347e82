// The game under way kept after each move and taken up again by the next start,
// and the records that go with saved and published results.

#include "channel/CommandChannel.h"
#include "game/Replay.h"
#include "game/SavedGame.h"
#include "screens/Scene.h"
#include "screens/windows/ScoreTableWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <variant>

namespace hexhive::test {
namespace {

// A host around one scene: a fake clock, a fixed seed per game, and the kept game
// held in memory where the real host writes a file.
struct Host {
    // The callbacks capture `this`, so a Host must stay where it was built. They write to members
    // declared before `scene`, which therefore exist before the scene is constructed and outlive
    // it.
    explicit Host(std::optional<std::string> saved = std::nullopt, std::uint64_t seed = 77)
        : offered(std::move(saved)), seed_(seed),
          scene(SceneServices{
              .command = [this](std::string_view name,
                                std::string_view) { commands.emplace_back(name); },
              .openAddress = [this](std::string_view a) { addresses.emplace_back(a); },
              .nowMs = [this] { return now; },
              .randomBelow = {},
              .today =
                  [] {
                      return CalendarDate{2026, 12, 18};
                  },
              .playClearSound = {},
          }) {
        GameKeeping keeping;
        // The first game to ask gets `seed` and the next one more, 77 then 78 by default, so a run
        // can be repeated.
        keeping.newSeed = [this] { return seed_++; };
        keeping.keepGame = [this](std::string_view text) { kept.emplace_back(text); };
        keeping.savedGame = [this] { return offered; };
        keeping.savedGameRefused = [this](std::string_view why) { refused.emplace_back(why); };
        keeping.keepResultRecord = [this](std::string_view argument, std::string_view record) {
            results.emplace_back(argument, record);
        };
        // Notes the question, its parts joined by bars, and answers with publishedRecord whatever
        // was asked. The answer is read at call time, so a test may set it after building the
        // Host.
        keeping.resultRecord = [this](int level, std::string_view date, std::string_view name,
                                      std::string_view score) {
            asked.push_back(std::to_string(level) + "|" + std::string(date) + "|" +
                            std::string(name) + "|" + std::string(score));
            return publishedRecord;
        };
        // The keeping must be in place before Start: the tests look for the first kept game, or
        // the refusal of an offered one, as soon as the constructor is done.
        scene.SetGameKeeping(std::move(keeping));
        scene.Start();
    }

    void Click(Point stage) {
        scene.MouseMove(stage);
        scene.MousePress(stage);
        scene.MouseRelease(stage);
    }
    // Searches only the buttons active now, so a window's button can be clicked only while the
    // scene offers it. A missing button is recorded as a failure, but the test runs on.
    void ClickButton(ButtonId id) {
        for (const Button& b : scene.ActiveButtons()) {
            if (b.id == id) {
                if (const auto* hexagon = std::get_if<FlatHexagon>(&b.area)) {
                    Click(hexagon->centre);
                } else {
                    const auto& r = std::get<Rect>(b.area);
                    Click({r.left + r.width / 2, r.top + r.height / 2});
                }
                return;
            }
        }
        ADD_FAILURE() << "button " << static_cast<int>(id) << " is not on the screen";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the step, so the scene sees the new time in that frame.
            // Thirty frames make 1.2 seconds.
            now += 40;
            scene.FrameStep();
        }
    }
    // Selects `from` and presses `to`; runs the move to its end. False when it did not start.
    bool Move(int from, int to) {
        // The first click selects the ball and the second names its goal; with another ball still
        // selected on entry the pair would not mean the same.
        Click(BoardToStage(CellPosition(from)));
        Click(BoardToStage(CellPosition(to)));
        // Moving is set by the press itself when the move starts, so this is checked before any
        // frame runs.
        if (!scene.Board().vars().Moving) {
            Click(BoardToStage(CellPosition(from))); // let go again
            return false;
        }
        // Waits for AddNew as well as Moving, since the new balls come after the move. The cap of
        // 2000 frames, 80 seconds on the fake clock, keeps a move that does not settle from
        // hanging the test.
        for (int i = 0; i < 2000 && (scene.Board().vars().Moving || scene.Board().vars().AddNew);
             ++i) {
            Frames(1);
        }
        Frames(30); // an emptied board is dealt again, a full one ends the game
        return true;
    }
    // A random move that starts; false when none can.
    bool RandomMove(std::mt19937& pick) {
        // Lists balls and free cells afresh, shuffles both and tries pair after pair until one
        // starts. A ball may be walled in, so a single random pair would not do; false means that
        // each pair was refused.
        std::vector<int> balls;
        std::vector<int> free;
        for (int k = 0; k < NumCells; ++k) {
            (scene.Board().cell(k).isBall ? balls : free).push_back(k);
        }
        std::shuffle(balls.begin(), balls.end(), pick);
        std::shuffle(free.begin(), free.end(), pick);
        for (const int from : balls) {
            for (const int to : free) {
                if (Move(from, to)) {
                    // Noted so that a test can play the same move in a second Host.
                    lastMove = {from, to};
                    return true;
                }
            }
        }
        return false;
    }
    // Tells of the open save window, not of the board: once that window is closed this is false
    // again.
    [[nodiscard]] bool Ended() const { return scene.Windows().IsOpen<ScoreSaveWindow>(); }

    std::optional<std::string> offered;
    std::uint64_t seed_;
    std::int64_t now = 0;
    std::vector<std::string> commands;
    std::vector<std::string> addresses;
    std::vector<std::string> kept;
    std::vector<std::string> refused;
    std::vector<std::pair<std::string, std::string>> results;
    std::vector<std::string> asked;
    std::string publishedRecord;
    // Set by RandomMove alone; calling Move directly leaves it as it was.
    std::pair<int, int> lastMove{kNoCell, kNoCell};
    Scene scene;
};

// Gives -1 besides the recorded failure when the text does not parse, so a comparison with a real
// count fails too.
int KeptMoves(const std::string& text) {
    const auto saved = ParseSavedGame(text);
    EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
    return saved ? saved->record.MoveCount() : -1;
}

TEST(KeptGame, EachMoveIsKeptAndTheNextStartTakesTheGameUpExactly) {
    Host first;
    ASSERT_EQ(first.kept.size(), 1U);
    EXPECT_EQ(KeptMoves(first.kept.back()), 0);
    first.ClickButton(ButtonId::HelpPlay);
    first.ClickButton(ButtonId::Options);
    first.ClickButton(ButtonId::OptionsAutoClear);
    first.ClickButton(ButtonId::OptionsOk);
    // Auto clear is switched on first so that the kept text has a changed option to carry over to
    // the second Host.
    ASSERT_EQ(first.scene.Root().opAutoClear, 1);
    std::mt19937 pick(5);
    for (int move = 1; move <= 12 && !first.Ended(); ++move) {
        ASSERT_TRUE(first.RandomMove(pick));
        ASSERT_EQ(KeptMoves(first.kept.back()), move) << "kept after move " << move;
    }
    ASSERT_FALSE(first.Ended());

    // The seed differs from the first Host's 77 on purpose: if both go on to deal the same balls,
    // the deal comes from the kept text and not from the host's seed.
    Host second(first.kept.back(), 1000);
    EXPECT_TRUE(second.refused.empty());
    EXPECT_TRUE(second.scene.Windows().IsOpen<HelpWindow>()); // as at any start
    second.ClickButton(ButtonId::HelpPlay);
    EXPECT_EQ(second.scene.Board().Colours(), first.scene.Board().Colours());
    EXPECT_EQ(second.scene.Root().stScore, first.scene.Root().stScore);
    EXPECT_EQ(second.scene.Root().opLevel, first.scene.Root().opLevel);
    EXPECT_EQ(second.scene.Root().opAutoClear, 1);
    EXPECT_FALSE(second.scene.Board().vars().Moving);
    EXPECT_FALSE(second.scene.Board().carrier().Tazel.has_value());

    // The same next moves deal the same balls in both: the deal goes on where it was.
    for (int move = 0; move < 5 && !first.Ended(); ++move) {
        // The first Host picks the move and the second repeats it, so boards that differ
        // afterwards point to the deal or the rules, not to the choice of move.
        ASSERT_TRUE(first.RandomMove(pick));
        ASSERT_TRUE(second.Move(first.lastMove.first, first.lastMove.second));
        ASSERT_EQ(second.scene.Board().Colours(), first.scene.Board().Colours());
        ASSERT_EQ(second.scene.Root().stScore, first.scene.Root().stScore);
    }
    // Compares the whole kept text, so the game taken up must also go on recording just as the
    // unbroken one does.
    EXPECT_EQ(second.kept.back(), first.kept.back());

    second.ClickButton(ButtonId::New);
    EXPECT_EQ(KeptMoves(second.kept.back()), 0); // New starts the kept game afresh
}

TEST(KeptGame, ADamagedOrForeignGameIsRefusedOnceAndANewGameStarts) {
    Host source;
    source.ClickButton(ButtonId::HelpPlay);
    std::mt19937 pick(9);
    ASSERT_TRUE(source.RandomMove(pick));
    const std::string good = source.kept.back();
    // The first line holds the record and the options follow on the next, which lets the cases
    // below damage either part alone.
    const std::string record = good.substr(0, good.find('\n'));
    auto impossible = ParseSavedGame(good).value().record;
    // The result still encodes as a record; only playing it through shows that its last move
    // cannot be made.
    impossible.entries.push_back(impossible.entries.back()); // its from cell is free now
    const std::vector<std::pair<const char*, std::string>> cases{
        {"foreign text", "hello, world\n"},
        {"cut short", record.substr(0, record.size() - 3)},
        {"bad options line", record + "\noptions 7 0\n"},
        {"impossible move", EncodeRecord(impossible).value()},
        {"empty file", ""},
    };
    for (const auto& [name, text] : cases) {
        Host host(text);
        ASSERT_EQ(host.refused.size(), 1U) << name;
        EXPECT_FALSE(host.refused[0].empty()) << name;
        EXPECT_TRUE(host.scene.Windows().IsOpen<HelpWindow>()) << name;
        EXPECT_GT(host.scene.Board().vars().BallsOnBoard, 0) << name;
        ASSERT_FALSE(host.kept.empty()) << name;
        // The refused text must not stay the kept one: the last kept game is the new one, with no
        // moves made.
        EXPECT_EQ(KeptMoves(host.kept.back()), 0) << name;
    }
}

TEST(KeptGame, AnEndedGameComesBackToItsSaveAndItsResultKeepsItsRecord) {
    Host first;
    first.ClickButton(ButtonId::HelpPlay);
    std::mt19937 pick(3);
    for (int moves = 0; moves < 2000 && !first.Ended();) {
        moves += first.RandomMove(pick) ? 1 : 0;
        if (!first.Ended()) {
            first.Frames(30);
        }
    }
    ASSERT_TRUE(first.Ended());
    const std::string score = first.scene.Root().stScore;

    // The text kept last is that of the full board, so taking it up must lead straight back to the
    // save window with the same score.
    Host second(first.kept.back(), 5);
    ASSERT_TRUE(second.Ended()) << "the result was neither saved nor given up";
    EXPECT_EQ(second.scene.Root().stScore, score);
    // Clicked without HelpPlay first: here the save window is open after the start, not the help.
    second.ClickButton(ButtonId::ScoreSaveOk);
    ASSERT_EQ(second.results.size(), 1U);
    EXPECT_TRUE(second.results[0].first.ends_with("\t" + score));
    // Plays the record through on its own, so the score is worked out again from the moves and
    // must match the one shown on the screen.
    const auto replayed = ReplayRecordText(second.results[0].second);
    ASSERT_TRUE(replayed) << replayed.error().message;
    EXPECT_EQ(std::to_string(replayed->score), score);
    EXPECT_EQ(replayed->end, GameEnd::BoardFull);

    // Cancel while the save waits stops it; once the host says so, the result is
    // given up and a new game is kept.
    second.ClickButton(ButtonId::ScoreSaveCancel);
    (void)second.scene.SetVariable(channel::SaveResultPath(), channel::kSaveStopped);
    // No moves in the kept game shows that it is a new one and no longer the full board.
    EXPECT_EQ(KeptMoves(second.kept.back()), 0);
}

TEST(KeptGame, PublishAddsTheResultsRecordWhenItHasOne) {
    EXPECT_EQ(PublishAddress("http://h", "123"), "http://h/cgi-bin/gameres.pl?e=123");
    EXPECT_EQ(PublishAddress("http://h", "123", "BAbc"),
              "http://h/cgi-bin/gameres.pl?e=123&g=BAbc");
    for (const std::string record : {"", "BRecord-_9"}) {
        Host host;
        host.publishedRecord = record;
        host.ClickButton(ButtonId::HelpPlay);
        host.ClickButton(ButtonId::Scores);
        host.ClickButton(ButtonId::ScoreTablePublish);
        ASSERT_EQ(host.addresses.size(), 1U);
        const std::string& address = host.addresses[0];
        EXPECT_NE(address.find("/cgi-bin/gameres.pl?e="), std::string::npos);
        if (record.empty()) {
            EXPECT_EQ(address.find("&g="), std::string::npos) << address;
        } else {
            EXPECT_TRUE(address.ends_with("&g=" + record)) << address;
        }
        // One click on Publish asks for the record once, and the address is opened once.
        ASSERT_EQ(host.asked.size(), 1U);
        EXPECT_EQ(host.asked[0], "0|||"); // the best row of Novice, empty here
    }
}

} // namespace
} // namespace hexhive::test
