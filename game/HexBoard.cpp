/*
 * Runs a ball game on a fixed set of cells: it starts, resumes and ends games, ticks the rules,
 * and keeps the events and the replayable record. EnterFrame advances the clips and then calls
 * Tick, which closes a landed move, walks a running one, supplies balls after a move that cleared
 * nothing, and checks for an empty or full board. The flags Moving and AddNew in vars_ carry the
 * state between these steps. The rules go by a cell's isBall, not by its clip.
 */
#include "game/HexBoard.h"

namespace hexhive {

HexBoard::HexBoard(RootState& root, BoardServices& services) : root_(root), services_(services) {
    const auto& near = NearTable();
    for (int k = 0; k < NumCells; ++k) {
        CellAt(k).Near = At(near, k);
    }
    vars_.FreeK.reserve(BoardVars::MaxNumCells);
    vars_.BallsK.reserve(10);
}

void HexBoard::Setup() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    vars_.NumColors = 5;
    Init();
}

void HexBoard::EnterFrame() {
    AdvanceClips();
    if (!initialized_) {
        return;
    }
    // Frame 1 is the set-up, frame 2 is empty, frame 3 ticks and steps back to 2.
    if (boardFrame_ < 3) {
        // The count stays at 3 once there, going 1, 2, 3, 3 from the set-up on, so no later call
        // misses its tick.
        ++boardFrame_;
    }
    if (boardFrame_ == 3) {
        Tick();
    }
}

void HexBoard::AdvanceClips() {
    for (auto& c : cells_) {
        // Most balls stand still; only a playing clip has a frame to take.
        if (c.Ball && c.Ball->playing && c.Ball->Advance() == ClipStep::Removed) {
            c.Ball.reset();
        }
    }
    if (carrier_.Tazel) {
        carrier_.Tazel->Advance();
    }
    if (carrier_.MBall && carrier_.MBall->clip.Advance() == ClipStep::Removed) {
        carrier_.MBall.reset();
    }
}

void HexBoard::Tick() {
    // Runs before the walk, so a ball that landed on the last tick is judged here, and the supply
    // it may call for follows in this same tick.
    EndOfMove();
    if (vars_.Moving) {
        gotoNextCell(vars_.StartK);
    }
    if (vars_.AddNew && !vars_.Moving) {
        AddNewBalls();
        vars_.AddNew = false;
        vars_.TimeLast = services_.NowMs();
    }
    BoardCheck();
}

void HexBoard::EndOfMove() {
    // StartK already equals FinishK when the last hop begins, so the step count is needed to tell
    // that the carrier has got there.
    const bool landed = vars_.Moving && vars_.StartK == vars_.FinishK &&
                        carrier_.TazelStep >= carrier_.TazelStepMax;
    if (!landed) {
        return;
    }
    // An empty result means the move cleared nothing, and only then are new balls due.
    if (ClearLines(vars_.FinishK).empty()) {
        vars_.AddNew = true;
    }
    vars_.Checked = kNoCell;
    vars_.Moving = false;
}

void HexBoard::BoardCheck() {
    const std::int64_t now = services_.NowMs();
    // The wait must be exceeded: with ticks 40 ms apart, the 25th makes exactly 1000 and is
    // refused, and the 26th at 1040 passes.
    if (now - vars_.TimeLast <= 1000 || vars_.Moving || services_.IsScoreSaveWindowOpen()) {
        return;
    }
    const int count = CountBalls();
    if (count == 0) {
        AddNewBalls();
        // The bonus goes in before the event is built, since the event reports the score with the
        // bonus included.
        AddToDisplayedScore(kEmptyBoardBonus);
        Record(BoardEmptied{kEmptyBoardBonus, ScoreValue(root_.stScore)});
    } else if (count == NumCells) {
        EndGame();
    }
    vars_.TimeLast = now;
}

int HexBoard::CountBalls() const {
    int count = 0;
    for (const auto& c : cells_) {
        count += c.isBall ? 1 : 0;
    }
    return count;
}

void HexBoard::Init() {
    for (auto& c : cells_) {
        if (c.isBall && c.Ball) {
            c.Ball->color = 0;
            if (c.Ball->GotoAndPlay(BallLabel::Die) == ClipStep::Removed) {
                c.Ball.reset();
            }
        }
        c.isBall = false;
    }
    // A move cut short by a new game leaves no carrier behind.
    RemoveCarrier();
    vars_.Checked = kNoCell;
    vars_.BallsOnBoard = 0;
    root_.stScore = std::to_string(0); // "0"; a literal here trips a false GCC 12 warning
    vars_.Moving = false;
    vars_.AddNew = false;
    vars_.TimeLast = services_.NowMs();
    // Comes before the first supply, so that the new deal and its record are in place when balls
    // are placed.
    StartRecord();
    AddNewBalls();
}

void HexBoard::StartRecord() {
    loggedOptions_ = {root_.opLevel, root_.opAutoClear};
    record_ = GameRecord{kRecordVersion, services_.StartDeal(), loggedOptions_, {}};
}

void HexBoard::LogEntry(const RecordEntry& entry) {
    if (!record_) {
        return;
    }
    // A record at its limit is dropped whole, not cut short, as a partial one would replay to a
    // different position; later entries then find no record.
    if (record_->entries.size() >= static_cast<std::size_t>(kMaxRecordEntries)) {
        record_.reset();
        return;
    }
    record_->entries.push_back(entry);
}

void HexBoard::LogOptions() {
    const GameOptions now{root_.opLevel, root_.opAutoClear};
    if (now != loggedOptions_) {
        loggedOptions_ = now;
        LogEntry(RecordEntry::Options(now));
    }
}

void HexBoard::ResumeGame(const GameRecord& record, const BoardColours& colours, std::int64_t score,
                          GameOptions options) {
    // Counts as set up, so a later Setup does not start a new game over this one.
    initialized_ = true;
    ClearForPosition();
    for (int k = 0; k < NumCells; ++k) {
        if (At(colours, k) != 0) {
            PlaceStandingBall(k, At(colours, k));
        }
    }
    root_.stScore = std::to_string(score);
    root_.opLevel = options.level;
    root_.opAutoClear = options.autoClear;
    // Taken as already logged, so the next LogOptions adds an entry only if the options have
    // changed since.
    loggedOptions_ = options;
    // Has to follow ClearForPosition, which drops the record.
    record_ = record;
    vars_.TimeLast = services_.NowMs();
}

BoardColours HexBoard::Colours() const {
    BoardColours colours{};
    for (int k = 0; k < NumCells; ++k) {
        const Cell& c = CellAt(k);
        At(colours, k) = c.isBall && c.Ball ? c.Ball->color : 0;
    }
    return colours;
}

void HexBoard::AddToDisplayedScore(std::int64_t points) {
    root_.stScore = std::to_string(ScoreValue(root_.stScore) + points);
}

// Leaves BallsOnBoard alone, so a caller has to count the ball itself.
void HexBoard::PlaceBall(int k, int color, bool standAtOnce) {
    Cell& c = CellAt(k);
    BallClip clip = BallClip::Attached(color);
    if (standAtOnce) {
        (void)clip.GotoAndPlay(BallLabel::Stand);
    }
    c.Ball = clip; // replaces a ball still vanishing there
    c.isBall = true;
}

void HexBoard::Record(BoardEvent event) {
    constexpr std::size_t kKeptEvents = 64;
    if (events_.size() >= kKeptEvents) {
        events_.pop_front();
    }
    events_.push_back(std::move(event));
}

void HexBoard::EndGame() {
    LogOptions();
    const std::int64_t score = ScoreValue(root_.stScore);
    Record(GameEnded{score});
    services_.EndOfGame(score);
}

bool HexBoard::DropSelection() {
    if (vars_.Moving || vars_.Checked == kNoCell) {
        return false;
    }
    const int k = vars_.Checked;
    // Needs Checked still set, so it comes before the reset.
    StandSelectedBall();
    vars_.Checked = kNoCell;
    const Cell& c = CellAt(k);
    Record(SelectionDropped{k, c.Ball ? c.Ball->color : 0});
    return true;
}

void HexBoard::StandSelectedBall() {
    if (vars_.Checked == kNoCell) {
        return;
    }
    auto& ball = CellAt(vars_.Checked).Ball;
    if (ball) {
        ball->GotoAndStop(BallLabel::Stand);
    }
}

void HexBoard::ClearForPosition() {
    for (auto& c : cells_) {
        c.isBall = false;
        c.Ball.reset();
        c.Dist = 0;
    }
    RemoveCarrier();
    walk_.clear();
    vars_.BallsOnBoard = 0;
    vars_.Checked = kNoCell;
    vars_.StartK = kNoCell;
    vars_.FinishK = kNoCell;
    vars_.Moving = false;
    vars_.AddNew = false;
    record_.reset();
}

void HexBoard::PlaceStandingBall(int k, int color) {
    // Asked before PlaceBall sets isBall, so replacing a ball does not count it twice.
    if (!CellAt(k).isBall) {
        ++vars_.BallsOnBoard;
    }
    PlaceBall(k, color, true);
}

void HexBoard::PlaceVanishingBall(int k) {
    Cell& c = CellAt(k);
    if (c.isBall) {
        --vars_.BallsOnBoard;
    }
    BallClip clip = BallClip::Attached(1);
    clip.color = 0;
    (void)clip.GotoAndPlay(BallLabel::Die);
    c.Ball = clip;
    c.isBall = false;
}

} // namespace hexhive
