/*
 * Plays a game record through its own HexBoard and returns the position, score and options it ends
 * in, or the fault that stopped it. ReplayRecord checks the record's numbers first, then Replayer
 * sets up the board from the seed and takes the entries in order. Each move is two presses, after
 * which Settle ticks the board to rest. ReplayServices gives the board a clock that moves only
 * between ticks and a deal restarted from the seed, so the outcome does not hang on real time.
 */
#include "game/Replay.h"

namespace hexhive {
namespace {

// Far more frames than the longest walk and a supply's wait need; a move that
// takes longer has met a fault, not a long game.
constexpr int kMaxFramesPerMove = 20000;

class ReplayServices final : public BoardServices {
  public:
    explicit ReplayServices(std::uint64_t seed) : seed_(seed) {}
    std::int64_t NowMs() override { return now; }
    std::uint64_t StartDeal() override {
        deal = DealRandom(seed_);
        return seed_;
    }
    int RandomBelow(int bound) override { return deal.Below(bound); }
    bool IsWindowOpen() const override { return ended; }
    bool IsScoreSaveWindowOpen() const override { return ended; }
    void PlayClearSound() override {}
    void EndOfGame(std::int64_t) override { ended = true; }

    std::int64_t now = 0;
    // Once set, both windows count as open, so the board refuses presses and BoardCheck stops
    // before it can end the game again.
    bool ended = false;
    DealRandom deal;

  private:
    std::uint64_t seed_;
};

class Replayer {
  public:
    explicit Replayer(const GameRecord& record)
        : record_(record), services_(record.seed), board_(root_, services_) {
        // Set before Setup runs, since the board notes the options as it opens its record and
        // makes the first supply.
        root_.opLevel = record.start.level;
        root_.opAutoClear = record.start.autoClear;
    }

    RecordOutcome<ReplayResult> Run(const ReplayObserver& observe) {
        board_.Setup();
        if (!Settle()) {
            return MakeRecordError(RecordFault::NoFreePath);
        }
        Tell(observe, 0, {});
        int moves = 0;
        const auto& entries = record_.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Faults are reported by entry and steps by move: with options, move, options, move,
            // the second move is entry 3 but step 2.
            const int index = static_cast<int>(i);
            const RecordEntry& entry = entries[i];
            if (!entry.IsMove()) {
                // Reached only by options ahead of the first move; the inner loop below takes
                // those that follow one.
                Apply(entry.options);
                continue;
            }
            if (auto fault = Move(entry)) {
                return MakeRecordError(*fault, index);
            }
            // Options noted after a move were in force at its supply, which the
            // ticks below run; they leave the walk and the landing alone.
            while (i + 1 < entries.size() && !entries[i + 1].IsMove()) {
                Apply(entries[++i].options);
            }
            if (!Settle()) {
                return MakeRecordError(RecordFault::NoFreePath, index);
            }
            Tell(observe, ++moves, entry);
        }
        ReplayResult result;
        result.colours = board_.Colours();
        result.score = ScoreValue(root_.stScore);
        result.options = {root_.opLevel, root_.opAutoClear};
        result.end = services_.ended ? GameEnd::BoardFull : GameEnd::NotEnded;
        result.moves = moves;
        // The state of the draws goes along, so a resumed game can deal on from here.
        result.deal = services_.deal;
        return result;
    }

  private:
    void Apply(GameOptions options) {
        root_.opLevel = options.level;
        root_.opAutoClear = options.autoClear;
    }

    [[nodiscard]] std::optional<RecordFault> Move(const RecordEntry& move) {
        if (services_.ended) {
            return RecordFault::MoveAfterEnd;
        }
        if (!board_.cell(move.from).isBall) {
            return RecordFault::MoveFromEmptyCell;
        }
        // Has to be ruled out before the presses: pressing a second ball would select it instead
        // of moving the first.
        if (move.from == move.to || board_.cell(move.to).isBall) {
            return RecordFault::MoveToTakenCell;
        }
        if (board_.Press(CellPosition(move.from)) != PressOutcome::Selected) {
            return RecordFault::MoveFromEmptyCell;
        }
        if (board_.Press(CellPosition(move.to)) != PressOutcome::MoveStarted) {
            return RecordFault::NoFreePath;
        }
        return std::nullopt;
    }

    // Runs frames until the board rests: the move and its supply done, an emptied
    // board dealt again, a full board's end seen. False if it never rests.
    [[nodiscard]] bool Settle() {
        for (int frame = 0; frame < kMaxFramesPerMove; ++frame) {
            const BoardVars& v = board_.vars();
            // An empty board waits for BoardCheck to deal again, and a full one for it to end the
            // game.
            const bool waiting = v.BallsOnBoard == 0 || v.BallsOnBoard == NumCells;
            if (services_.ended || (!v.Moving && !v.AddNew && !waiting)) {
                return true;
            }
            // The rules' tick alone: the balls' fading and bouncing only show the
            // game and never decide a move, and leaving them out halves the cost.
            board_.Tick();
            // Without this BoardCheck would never see its 1000 ms pass, and an empty or full board
            // would use up all the frames.
            services_.now += kFrameMs;
        }
        return false;
    }

    void Tell(const ReplayObserver& observe, int index, const RecordEntry& move) {
        if (!observe) {
            return;
        }
        ReplayStep step;
        step.index = index;
        step.move = move;
        step.colours = board_.Colours();
        step.score = ScoreValue(root_.stScore);
        step.options = {root_.opLevel, root_.opAutoClear};
        observe(step);
    }

    const GameRecord& record_;
    RootState root_;
    ReplayServices services_;
    // Declared after root_ and services_, which it keeps references to; members are built in this
    // order and destroyed in reverse.
    HexBoard board_;
};

} // namespace

RecordOutcome<ReplayResult> ReplayRecord(const GameRecord& record, const ReplayObserver& observe) {
    if (record.version != kRecordVersion) {
        return MakeRecordError(RecordFault::UnknownVersion);
    }
    if (record.seed >= kRecordSeedLimit) {
        return MakeRecordError(RecordFault::SeedOutOfRange);
    }
    if (record.entries.size() > static_cast<std::size_t>(kMaxRecordEntries)) {
        return MakeRecordError(RecordFault::TooManyMoves);
    }
    const auto validOptions = [](GameOptions o) {
        return o.level >= 0 && o.level <= 2 && o.autoClear >= 0 && o.autoClear <= 1;
    };
    if (!validOptions(record.start)) {
        return MakeRecordError(RecordFault::BadOptions);
    }
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const RecordEntry& e = record.entries[i];
        if (!e.IsMove() && !validOptions(e.options)) {
            return MakeRecordError(RecordFault::BadOptions, static_cast<int>(i));
        }
        // Checked here because Replayer looks both cells up on the board before it presses
        // anything.
        const bool cellsOk =
            !e.IsMove() || (e.from >= 0 && e.from < NumCells && e.to >= 0 && e.to < NumCells);
        if (!cellsOk) {
            return MakeRecordError(RecordFault::BadCell, static_cast<int>(i));
        }
    }
    // Replayer keeps only a reference to the record, so the record must outlive the run.
    Replayer replayer(record);
    return replayer.Run(observe);
}

RecordOutcome<ReplayResult> ReplayRecordText(std::string_view text, const ReplayObserver& observe) {
    const auto record = DecodeRecord(text);
    // The decoder's own fault is passed on as it is, and nothing is replayed.
    if (!record) {
        return record.error();
    }
    return ReplayRecord(*record, observe);
}

std::string_view GameEndName(GameEnd end) {
    return end == GameEnd::BoardFull ? "board full" : "running";
}

} // namespace hexhive
