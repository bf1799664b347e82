// Speed of the rules: the tick during a move on a busy board, the clearing,
// the path search on an open and a crowded board, whole self-play games, and the
// replay of a long game's record.

#include "game/BoardText.h"
#include "game/HexBoard.h"
#include "game/Replay.h"
#include "game/SelfPlay.h"

#include <benchmark/benchmark.h>

#include <random>

namespace hexhive {
namespace {

// Times the rules on boards loaded from fixed texts, with this class standing in for clock, dice,
// windows and sound. A board benchmark builds its own state, services and board, loads a position
// with LoadBoardText and, where a move is wanted, plays the one LongestMove found through
// StartMove before it ticks or searches. The self-play and replay benchmarks go through
// RunSelfPlay and the record functions instead. No state is shared between benchmarks, and the
// fixed seeds keep their work repeatable.
class BenchServices final : public BoardServices {
  public:
    std::int64_t NowMs() override { return now; }
    // The bound must be at least 1; the result lies between 0 and bound - 1.
    int RandomBelow(int bound) override {
        return std::uniform_int_distribution<int>(0, bound - 1)(rng);
    }
    bool IsWindowOpen() const override { return false; }
    bool IsScoreSaveWindowOpen() const override { return false; }
    void PlayClearSound() override {}
    void EndOfGame(std::int64_t) override {}

    // No benchmark here advances this clock, so the board is told time 0 throughout.
    std::int64_t now = 0;
    std::mt19937 rng{3};
};

// About 45 balls in five colours, placed at random with a fixed seed.
std::string BusyPosition() {
    std::mt19937 rng(11);
    std::string text(static_cast<std::size_t>(NumCells), '.');
    int placed = 0;
    while (placed < 45) {
        // Draws cells 0 to 60, so NumCells must be at least 61. A cell already taken is drawn
        // again, which ends because 45 balls leave cells free.
        const auto k = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 60)(rng));
        if (text[k] == '.') {
            text[k] = static_cast<char>('1' + std::uniform_int_distribution<int>(0, 4)(rng));
            ++placed;
        }
    }
    return text;
}

struct Move {
    int from = kNoCell;
    int to = kNoCell;
};

// The move with the longest walk on the position, found by trying every pair.
Move LongestMove(const std::string& text) {
    RootState root;
    BenchServices services;
    HexBoard board(root, services);
    Move best;
    int bestHops = 0;
    for (int from = 0; from < NumCells; ++from) {
        for (int to = 0; to < NumCells; ++to) {
            // The presses of the previous pair change the board, so each pair starts from a fresh
            // load.
            LoadBoardText(board, text);
            if (!board.cell(from).isBall || board.cell(to).isBall) {
                continue;
            }
            (void)board.Press(CellPosition(from));
            // Dist is read only once the move has started, since the search for this pair has then
            // filled it in. It is one more than the number of hops, so a Dist of 9 means 8 hops.
            if (board.Press(CellPosition(to)) == PressOutcome::MoveStarted &&
                board.cell(from).Dist - 1 > bestHops) {
                bestHops = board.cell(from).Dist - 1;
                best = {from, to};
            }
        }
    }
    return best;
}

// Presses the ball, then its target. The outcomes are dropped, so a caller that must know whether
// the move began has to look at vars().Moving.
void StartMove(HexBoard& board, Move move) {
    (void)board.Press(CellPosition(move.from));
    (void)board.Press(CellPosition(move.to));
}

void BM_TickDuringMoveOnBusyBoard(benchmark::State& state) {
    RootState root;
    root.opAutoClear = 1;
    BenchServices services;
    HexBoard board(root, services);
    const std::string position = BusyPosition();
    const Move move = LongestMove(position);
    std::int64_t ticks = 0;
    for (auto _ : state) {
        // With 8 hops a move lasts 42 ticks, so the reload and path search in this branch are
        // spread over 42 rounds.
        if (!board.vars().Moving) {
            // A fresh move every 5 x hops + 2 ticks; its set-up is part of the cost.
            LoadBoardText(board, position);
            StartMove(board, move);
        }
        board.AdvanceClips();
        board.Tick();
        ++ticks;
    }
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks));
}
BENCHMARK(BM_TickDuringMoveOnBusyBoard);

void BM_ClearLinesNothingFound(benchmark::State& state) {
    RootState root;
    BenchServices services;
    HexBoard board(root, services);
    const std::string text = BusyPosition();
    LoadBoardText(board, text);
    const int k = static_cast<int>(text.find_first_not_of('.'));
    // The position is loaded only once, so the rounds stay alike only as long as ClearLines
    // removes no ball.
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.ClearLines(k));
    }
}
BENCHMARK(BM_ClearLinesNothingFound);

// A ring round c2, the east-west row through c0 and a star through c0.
std::string ThreeShapes() {
    std::string text(static_cast<std::size_t>(NumCells), '.');
    // Fourteen different cells, all of one colour. The row and the star meet in c0, which is why
    // the benchmark clears from cell 0.
    for (const int k : {0, 2, 8, 9, 10, 3, 4, 13, 28, 1, 7, 6, 18, 17}) {
        text[static_cast<std::size_t>(k)] = '1';
    }
    return text;
}

// Reloads the position every time; BM_LoadPositionOnly is that part alone.
void BM_ClearLinesThreeShapes(benchmark::State& state) {
    RootState root;
    root.opSound = 1;
    BenchServices services;
    HexBoard board(root, services);
    const std::string text = ThreeShapes();
    for (auto _ : state) {
        LoadBoardText(board, text);
        // Puts the score back to "0", so that every round adds to the same starting value.
        root.stScore.assign(1, '0');
        benchmark::DoNotOptimize(board.ClearLines(0));
    }
}
BENCHMARK(BM_ClearLinesThreeShapes);

// Its loop must keep the same load and score reset as BM_ClearLinesThreeShapes, or subtracting one
// time from the other no longer gives the cost of clearing.
void BM_LoadPositionOnly(benchmark::State& state) {
    RootState root;
    BenchServices services;
    HexBoard board(root, services);
    const std::string text = ThreeShapes();
    for (auto _ : state) {
        LoadBoardText(board, text);
        root.stScore.assign(1, '0');
        benchmark::DoNotOptimize(board.vars().BallsOnBoard);
    }
}
BENCHMARK(BM_LoadPositionOnly);

void RunPathSearch(benchmark::State& state, const std::string& text) {
    RootState root;
    BenchServices services;
    HexBoard board(root, services);
    const Move move = LongestMove(text);
    LoadBoardText(board, text);
    StartMove(board, move);
    // Without a started move there is no path to search for, so the benchmark reports an error and
    // returns before its loop.
    if (!board.vars().Moving) {
        state.SkipWithError("no path");
        return;
    }
    for (auto _ : state) {
        // No tick runs between rounds, so the ball stays where it is and the same search is
        // repeated.
        board.CreateParh();
        benchmark::DoNotOptimize(board.vars().Moving);
    }
    state.counters["hops"] = board.cell(move.from).Dist - 1;
}

void BM_CreateParhOpenBoard(benchmark::State& state) {
    std::string text(static_cast<std::size_t>(NumCells), '.');
    // With a single ball, LongestMove can only choose the target.
    text[49] = '1';
    RunPathSearch(state, text); // corner to corner
}
BENCHMARK(BM_CreateParhOpenBoard);

void BM_CreateParhCrowdedBoard(benchmark::State& state) {
    RunPathSearch(state, BusyPosition());
}
BENCHMARK(BM_CreateParhCrowdedBoard);

void BM_SelfPlayGames(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::int64_t games = 0;
    for (auto _ : state) {
        SelfPlayOptions options;
        options.seed = seed++;
        options.games = 10;
        // The seed has already been raised here, so the levels run 2, 0, 1 and over again for
        // seeds 1, 2, 3. The mix of games therefore depends on how many rounds are run.
        options.opLevel = static_cast<int>(seed % 3);
        const SelfPlayReport report = RunSelfPlay(options);
        games += report.games;
        benchmark::DoNotOptimize(report.ticks);
    }
    state.counters["games_per_second"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelfPlayGames)->Unit(benchmark::kMillisecond);

// The first `moves` moves of a planned self-play game at the Novice level.
GameRecord LongRecord(int moves) {
    SelfPlayOptions options;
    options.planned = true;
    std::optional<GameRecord> found;
    options.onGameEnd = [&](const PlayedGame& game) {
        if (!found && game.record && game.record->MoveCount() >= moves) {
            found = game.record;
        }
    };
    // Tries seed after seed until some game is long enough, so a count that no game reaches would
    // loop forever.
    while (!found) {
        (void)RunSelfPlay(options);
        ++options.seed;
    }
    GameRecord cut = *found;
    int seen = 0;
    std::size_t end = 0;
    while (end < cut.entries.size() && seen < moves) {
        // Entries that are not moves are kept but not counted. For two moves, the entries move,
        // other, move, other are cut after the third.
        seen += cut.entries[end++].IsMove() ? 1 : 0;
    }
    cut.entries.resize(end);
    return cut;
}

// Decoding and replaying the record's text, as a server checking a result does.
void BM_ReplayRecord300Moves(benchmark::State& state) {
    // Prepared before the loop, so neither self-play nor encoding is timed.
    const std::string text = EncodeRecord(LongRecord(300)).value();
    for (auto _ : state) {
        const auto result = ReplayRecordText(text);
        if (!result) {
            state.SkipWithError(result.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(result->score);
    }
    state.counters["record_bytes_300_moves"] = static_cast<double>(text.size());
    // This searches anew for a game of at least 100 moves, so the two sizes may come from
    // different games.
    state.counters["record_bytes_100_moves"] =
        static_cast<double>(EncodeRecord(LongRecord(100)).value().size());
}
BENCHMARK(BM_ReplayRecord300Moves)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace hexhive
