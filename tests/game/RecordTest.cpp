/*
 * Checks that a game kept as a short text can be decoded and played again to the same boards,
 * scores and next draws. LiveGame plays random moves on a HexBoard, changes options as it goes and
 * keeps a snapshot per move; a replay of the board's own record must give the same sequence. Its
 * deal_ and pick_ are separate generators, so choosing moves uses up none of the draws a replay
 * has to repeat. Other tests damage a record's text or entries and expect a named fault, or hand a
 * replayed position to a second board.
 */
#include "game/BoardText.h"
#include "game/DealRandom.h"
#include "game/GameRecord.h"
#include "game/Replay.h"
#include "game/SelfPlay.h"

#include <gtest/gtest.h>

#include <random>

namespace hexhive::test {
namespace {

// Sits on upper limits the format has to carry: the largest seed below kRecordSeedLimit, cell 60
// and level 2. The option change between two moves makes the decoder tell the two kinds of entry
// apart.
GameRecord SampleRecord() {
    GameRecord r;
    r.seed = kRecordSeedLimit - 1;
    r.start = {2, 1};
    r.entries = {RecordEntry::Move(0, 60), RecordEntry::Options({1, 0}), RecordEntry::Move(37, 5)};
    return r;
}

std::string SampleText() {
    return EncodeRecord(SampleRecord()).value();
}

TEST(DealRandom, IsSplitMix64AndDrawsNothingForOneChoice) {
    DealRandom r(0);
    EXPECT_EQ(r.Next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(r.Next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(r.Next(), 0x06C45D188009454FULL);
    // A choice of one has its answer already, so the generator's state must stay put; a draw here
    // would shift the ones after it.
    const DealRandom before = r;
    EXPECT_EQ(r.Below(1), 0);
    EXPECT_EQ(r, before);
    // 7000 draws over 7 values average 1000 each, so the floor of 800 leaves room for chance yet
    // catches a value that is starved. The seed is fixed, so the counts do not vary from run to
    // run.
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        const int v = r.Below(7);
        // These two must stop the test, as v is the index into seen.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[static_cast<std::size_t>(v)];
    }
    for (const int n : seen) {
        EXPECT_GT(n, 800);
    }
}

TEST(GameRecordText, RoundTripsAndStaysSmall) {
    const std::string text = SampleText();
    // Three entries take two symbols each, so 6 come on top of the fixed part.
    EXPECT_EQ(text.size(), kRecordFixedSymbols + 2 * 3);
    // These 64 characters can stand unescaped in a URL, unlike the + and / of plain base64.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789-_"),
              std::string::npos);
    const auto back = DecodeRecord(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, SampleRecord());

    GameRecord empty;
    EXPECT_EQ(DecodeRecord(EncodeRecord(empty).value()).value(), empty);
}

TEST(GameRecordText, RefusesBadInputWithItsReason) {
    const std::string good = SampleText();
    // Replaces one symbol in a copy and leaves the others, the check included, as they were. The
    // length stays right, so the fault has to come from that symbol.
    auto with = [&](std::size_t at, char c) {
        std::string t = good;
        t[at] = c;
        return t;
    };
    // The version is symbol 0, the seed starts at 1, the options are at 10 and the entries begin
    // at 13, two symbols apiece.
    const std::size_t firstMove = 13;
    struct Case {
        const char* name;
        std::string text;
        RecordFault fault;
    };
    // A symbol stands for its place in A-Z, a-z, 0-9: C is version 2, D is level 3 and 9 is cell
    // 61, one past the last. The g at the head of the nine seed symbols is 32, and 32 x 64^8 is
    // 2^53. B in the first move turns its target 60 into 1, a real cell, which leaves the check to
    // notice. One symbol too few or too many gives Truncated or TrailingCharacters, so the
    // expected length has to be readable from the text itself.
    const std::vector<Case> cases{
        {"empty", "", RecordFault::Empty},
        {"over the limit", std::string(kMaxRecordText + 1, 'B'), RecordFault::TooLong},
        {"outside the alphabet", with(5, '+'), RecordFault::BadCharacter},
        {"padding", good + "=", RecordFault::BadCharacter},
        {"header cut", good.substr(0, 8), RecordFault::Truncated},
        {"last symbol cut", good.substr(0, good.size() - 1), RecordFault::Truncated},
        {"last move cut", good.substr(0, good.size() - 4), RecordFault::Truncated},
        {"one more", good + "A", RecordFault::TrailingCharacters},
        {"version 2", with(0, 'C'), RecordFault::UnknownVersion},
        {"version 0", with(0, 'A'), RecordFault::UnknownVersion},
        {"seed 2^53", with(1, 'g'), RecordFault::SeedOutOfRange},
        {"level 3", with(10, 'D'), RecordFault::BadOptions},
        {"unused option bit", with(10, 'I'), RecordFault::BadOptions},
        {"cell 61", with(firstMove, '9'), RecordFault::BadCell},
        {"options level 3", with(firstMove + 3, 'D'), RecordFault::BadOptions},
        {"damaged move", with(firstMove + 1, 'B'), RecordFault::BadCheck},
        {"damaged check", with(good.size() - 1, good.back() == 'A' ? 'B' : 'A'),
         RecordFault::BadCheck},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeRecord(c.text);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().fault, c.fault) << c.name << ": " << decoded.error().message;
        EXPECT_FALSE(decoded.error().message.empty()) << c.name;
    }
    // One entry over the limit is refused, while the limit itself fills the text to exactly
    // kMaxRecordText, so the two constants have to change together.
    GameRecord tooLong;
    tooLong.entries.assign(kMaxRecordEntries + 1, RecordEntry::Move(0, 1));
    EXPECT_EQ(EncodeRecord(tooLong).error().fault, RecordFault::TooManyMoves);
    tooLong.entries.pop_back();
    EXPECT_EQ(EncodeRecord(tooLong).value().size(), kMaxRecordText);
}

// The rules driven as the game drives them, changing options between and during
// moves, with a snapshot of the board at rest after each move.
class LiveGame final : public BoardServices {
  public:
    // root_ is declared ahead of board_ so that it exists when the board is built on it. deal_ and
    // pick_ come after board_ and are not yet set up at that point.
    explicit LiveGame(std::uint64_t seed) : seed_(seed), board_(root_, *this), pick_(seed) {}
    std::int64_t NowMs() override { return now_; }
    // Starts the draws afresh from seed_ and reports that seed. A replay works from the record
    // alone, so the seed reported and the one dealt from have to agree.
    std::uint64_t StartDeal() override {
        deal_ = DealRandom(seed_);
        return seed_;
    }
    int RandomBelow(int bound) override { return deal_.Below(bound); }
    bool IsWindowOpen() const override { return ended_; }
    bool IsScoreSaveWindowOpen() const override { return ended_; }
    void PlayClearSound() override {}
    void EndOfGame(std::int64_t) override { ended_ = true; }

    struct Snapshot {
        BoardColours colours;
        std::int64_t score;
    };

    // Snapshot 0 is the board after the opening supply, so the loop aims at maxMoves + 1 of them:
    // Play(30) stops at 31 unless the game ends first. A refused try adds no snapshot and is
    // repeated. The move that ends the game still gets its snapshot, because Rest returns once
    // ended_ is set.
    void Play(int maxMoves) {
        board_.Setup();
        Rest();
        shots_.push_back({board_.Colours(), ScoreValue(root_.stScore)});
        while (!ended_ && static_cast<int>(shots_.size()) <= maxMoves) {
            if (!TryMove()) {
                continue;
            }
            // Three frames are fewer than the seven ticks that the one-cell move in TickTest.cpp
            // takes, so the change falls inside the walk.
            for (int frame = 0; frame < 3; ++frame) {
                Frame();
            }
            MaybeToggle(); // during the walk: acts at the move's supply
            Rest();
            MaybeToggle(); // at rest: acts at the next supply
            shots_.push_back({board_.Colours(), ScoreValue(root_.stScore)});
        }
    }

    const HexBoard& board() const { return board_; }
    const RootState& root() const { return root_; }
    bool ended() const { return ended_; }
    const std::vector<Snapshot>& shots() const { return shots_; }
    const DealRandom& deal() const { return deal_; }

  private:
    void Frame() {
        board_.EnterFrame();
        now_ += kFrameMs;
    }
    // Runs frames until the board waits for the player. An empty board does not count as at rest,
    // as it is due a refill, nor does a full one, as it is due its end. The cap of 5000 frames
    // keeps a board that never settles from hanging the test.
    void Rest() {
        for (int i = 0; i < 5000 && !ended_; ++i) {
            const BoardVars& v = board_.vars();
            if (!v.Moving && !v.AddNew && v.BallsOnBoard > 0 && v.BallsOnBoard < NumCells) {
                return;
            }
            Frame();
        }
    }
    // Options are noted where they act: at a supply and at the end.
    void MaybeToggle() {
        if (ended_) {
            return;
        }
        // One chance in 6 to flip auto clear, then, drawn apart from it, one in 12 to step the
        // level round from 0 to 1 to 2 and back. Both can change in the same call.
        if (std::uniform_int_distribution<int>(0, 5)(pick_) == 0) {
            root_.opAutoClear ^= 1;
        }
        if (std::uniform_int_distribution<int>(0, 11)(pick_) == 0) {
            root_.opLevel = (root_.opLevel + 1) % 3;
        }
    }
    // Presses a random ball, then a random free cell. Neither list may be empty, since size() - 1
    // would wrap round; Play calls this after Rest, whose resting board has both balls and free
    // cells. After a refused target the selection is dropped, so the next try starts from none.
    bool TryMove() {
        std::vector<int> balls;
        std::vector<int> free;
        for (int k = 0; k < NumCells; ++k) {
            (board_.cell(k).isBall ? balls : free).push_back(k);
        }
        const int from =
            balls[std::uniform_int_distribution<std::size_t>(0, balls.size() - 1)(pick_)];
        const int to = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(pick_)];
        (void)board_.Press(CellPosition(from));
        if (board_.Press(CellPosition(to)) == PressOutcome::MoveStarted) {
            return true;
        }
        (void)board_.DropSelection();
        return false;
    }

    std::uint64_t seed_;
    RootState root_;
    HexBoard board_;
    DealRandom deal_;
    // The standard does not fix how uniform_int_distribution draws, so another standard library
    // may play other games from the same seed. The tests therefore compare with the live game and
    // not with fixed moves.
    std::mt19937 pick_;
    std::int64_t now_ = 0;
    bool ended_ = false;
    std::vector<Snapshot> shots_;
};

TEST(Replay, RebuildsEveryBoardOfALiveGameWithOptionChanges) {
    int optionChanges = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        LiveGame live(seed * 7919);
        // 2000 moves is a ceiling: the game has to end before it, which ended() confirms below.
        live.Play(2000);
        const auto& record = live.board().CurrentRecord();
        ASSERT_TRUE(record);
        // Going through the text, and not the record object, puts the encoding under test as well.
        const std::string text = EncodeRecord(*record).value();
        std::vector<ReplayStep> steps;
        const auto result =
            ReplayRecordText(text, [&](const ReplayStep& s) { steps.push_back(s); });
        ASSERT_TRUE(result) << result.error().message;
        // One step for the opening board and one for each move, the same count as Play's
        // snapshots.
        ASSERT_EQ(steps.size(), live.shots().size()) << "seed " << seed;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(steps[i].index, static_cast<int>(i));
            ASSERT_EQ(steps[i].colours, live.shots()[i].colours)
                << "seed " << seed << " step " << i;
            ASSERT_EQ(steps[i].score, live.shots()[i].score) << "seed " << seed << " step " << i;
        }
        EXPECT_EQ(result->colours, live.board().Colours());
        EXPECT_EQ(result->score, ScoreValue(live.root().stScore));
        ASSERT_TRUE(live.ended()) << "seed " << seed;
        EXPECT_EQ(result->end, GameEnd::BoardFull);
        EXPECT_EQ(result->options.level, live.root().opLevel);
        EXPECT_EQ(result->options.autoClear, live.root().opAutoClear);
        EXPECT_EQ(result->moves, record->MoveCount());
        // Entries that are not moves are option changes. Without a few of them the comparison
        // would say nothing about options.
        optionChanges += static_cast<int>(record->entries.size()) - record->MoveCount();
    }
    EXPECT_GT(optionChanges, 3);
}

TEST(Replay, MatchesSelfPlayGamesToTheirEnd) {
    int checked = 0;
    // Runs levels 0 to 2 with auto clear 0, then again with 1. Config 4, for example, is level 1,
    // auto clear 1 and greedy.
    for (int config = 0; config < 6; ++config) {
        SelfPlayOptions options;
        options.seed = 500 + static_cast<std::uint64_t>(config);
        options.games = 3;
        options.opLevel = config % 3;
        options.opAutoClear = config / 3;
        options.greedy = config % 2 == 0;
        options.onGameEnd = [&](const PlayedGame& game) {
            // A failed ASSERT leaves just this callback and not the test, so the count of 18, from
            // 6 configurations of 3 games, shows that none was skipped.
            ASSERT_TRUE(game.record);
            const auto result = ReplayRecord(*game.record);
            ASSERT_TRUE(result) << result.error().message;
            EXPECT_EQ(result->end, GameEnd::BoardFull);
            EXPECT_EQ(result->score, game.score);
            EXPECT_EQ(result->colours, game.colours);
            EXPECT_EQ(result->options, game.options);
            ++checked;
        };
        EXPECT_TRUE(RunSelfPlay(options).ok());
    }
    EXPECT_EQ(checked, 18);
}

// The first position in a replay where some ball cannot reach some free cell.
std::optional<std::pair<int, RecordEntry>> FindNoPath(const GameRecord& record) {
    // The callback cannot stop the replay, so once this is set its loops end at once for the steps
    // that follow.
    std::optional<std::pair<int, RecordEntry>> found;
    (void)ReplayRecord(record, [&](const ReplayStep& s) {
        for (int from = 0; from < NumCells && !found; ++from) {
            for (int to = 0; to < NumCells && !found && s.colours[static_cast<std::size_t>(from)];
                 ++to) {
                if (s.colours[static_cast<std::size_t>(to)] != 0) {
                    continue;
                }
                // A new board for each pair, since a press that does start a move would spoil the
                // position for the next one. The LiveGame only supplies the services; no game is
                // played on it.
                RootState root;
                LiveGame services(1);
                HexBoard board(root, services);
                std::string text(NumCells, '.');
                for (int k = 0; k < NumCells; ++k) {
                    const int c = s.colours[static_cast<std::size_t>(k)];
                    text[static_cast<std::size_t>(k)] = c ? static_cast<char>('0' + c) : '.';
                }
                LoadBoardText(board, text);
                (void)board.Press(CellPosition(from));
                if (board.Press(CellPosition(to)) == PressOutcome::NoPath) {
                    found = {{s.index, RecordEntry::Move(from, to)}};
                }
            }
        }
    });
    return found;
}

TEST(Replay, RefusesImpossibleMovesNamingTheEntry) {
    LiveGame live(42);
    live.Play(1000);
    ASSERT_TRUE(live.ended());
    const GameRecord game = *live.board().CurrentRecord();

    // The first move's entry, and a record cut to the moves before it plus one.
    std::size_t firstMove = 0;
    while (!game.entries[firstMove].IsMove()) {
        ++firstMove;
    }
    const RecordEntry move = game.entries[firstMove];
    // Looks for a free cell other than the move's target, or the case would be a move onto itself
    // as well.
    int freeCell = 0;
    while (freeCell == move.to ||
           live.shots()[0].colours[static_cast<std::size_t>(freeCell)] != 0) {
        ++freeCell;
    }
    // Keeps what precedes the first move and ends the record with the altered one, so firstMove is
    // the entry the fault has to name.
    auto replaced = [&](RecordEntry e) {
        GameRecord r = game;
        r.entries.resize(firstMove + 1);
        r.entries[firstMove] = e;
        return r;
    };
    struct Case {
        const char* name;
        GameRecord record;
        RecordFault fault;
        int entry;
    };
    GameRecord afterEnd = game;
    // The board is full by now, so the target cell is taken too. Expecting MoveAfterEnd means the
    // end is looked at before the cells.
    afterEnd.entries.push_back(move);
    std::vector<Case> cases{
        {"from a free cell", replaced(RecordEntry::Move(freeCell, move.to)),
         RecordFault::MoveFromEmptyCell, static_cast<int>(firstMove)},
        {"onto itself", replaced(RecordEntry::Move(move.from, move.from)),
         RecordFault::MoveToTakenCell, static_cast<int>(firstMove)},
        {"after the end", afterEnd, RecordFault::MoveAfterEnd,
         static_cast<int>(game.entries.size())},
    };
    int other = 0;
    while (other == move.from || live.shots()[0].colours[static_cast<std::size_t>(other)] == 0) {
        ++other;
    }
    cases.push_back({"onto a ball", replaced(RecordEntry::Move(move.from, other)),
                     RecordFault::MoveToTakenCell, static_cast<int>(firstMove)});
    if (const auto blocked = FindNoPath(game)) {
        // Steps count moves; the entry of move n comes after n - 1 moves and their options.
        GameRecord r = game;
        std::size_t at = 0;
        // moves++ runs for move entries alone. With blocked->first at 2, the loop passes two moves
        // and the options among them and stops at the third move, whose entry then becomes the
        // blocked one.
        for (int moves = 0; at < r.entries.size(); ++at) {
            if (r.entries[at].IsMove() && moves++ == blocked->first) {
                break;
            }
        }
        r.entries.resize(at + 1);
        r.entries[at] = blocked->second;
        cases.push_back({"no free path", r, RecordFault::NoFreePath, static_cast<int>(at)});
    } else {
        ADD_FAILURE() << "no enclosed cell in the sample game";
    }
    for (const auto& c : cases) {
        const auto result = ReplayRecord(c.record);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().fault, c.fault) << c.name << ": " << result.error().message;
        EXPECT_EQ(result.error().entry, c.entry) << c.name;
    }
}

TEST(Replay, ResumedBoardStandsWhereTheGameStood) {
    LiveGame live(99);
    live.Play(30);
    const GameRecord cut = *live.board().CurrentRecord();
    const auto replayed = ReplayRecord(cut);
    ASSERT_TRUE(replayed);

    // The next balls come where the live game's would.
    EXPECT_EQ(replayed->deal, live.deal());
    class Resumed final : public BoardServices {
      public:
        std::int64_t NowMs() override { return 0; }
        int RandomBelow(int bound) override { return deal.Below(bound); }
        bool IsWindowOpen() const override { return false; }
        bool IsScoreSaveWindowOpen() const override { return false; }
        void PlayClearSound() override {}
        void EndOfGame(std::int64_t) override {}
        DealRandom deal;
    } services;
    // The generator goes over along with the position; without it the resumed game would deal from
    // another sequence.
    services.deal = replayed->deal;
    RootState root;
    HexBoard board(root, services);
    board.ResumeGame(cut, replayed->colours, replayed->score, replayed->options);
    EXPECT_EQ(board.Colours(), live.board().Colours());
    EXPECT_EQ(root.stScore, live.root().stScore);
    // The record has to come back whole and not just the position, or the moves before the resume
    // would be lost to a later replay.
    EXPECT_EQ(board.CurrentRecord(), live.board().CurrentRecord());
    EXPECT_FALSE(board.vars().Moving);
    EXPECT_EQ(board.vars().Checked, kNoCell);
}

} // namespace
} // namespace hexhive::test
