#pragma once
// The board and its rules: cells, ball supply, selection and moves, clearing,
// the carrier and the game tick. Plain state driven by one call per frame and
// one per press; the art reads it and draws.

#include "game/At.h"
#include "game/BallClip.h"
#include "game/BoardEvents.h"
#include "game/BoardGeometry.h"
#include "game/BoardServices.h"
#include "game/Carrier.h"
#include "game/GameRecord.h"
#include "game/RootState.h"

#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace hexhive {

// Points for a board that a clearing has left empty.
inline constexpr std::int64_t kEmptyBoardBonus = 100;

// One movie frame, and so one board tick: 25 frames a second.
inline constexpr std::int64_t kFrameMs = 40;

struct Cell {
    NearList Near{};              // by direction; kNoCell where the step leaves the board
    bool isBall = false;          // a standing ball is on the cell
    std::optional<BallClip> Ball; // may outlive isBall while it vanishes
    int Dist = 0; // path label: -1 blocked, 0 unvisited, 1.. hops to the destination + 1
};

// The board variables that last for a whole game.
struct BoardVars {
    static constexpr int MaxNumCells = 100;
    static constexpr int MaxNumLine = 9;

    int NumColors = 5;
    int BallsOnBoard = 0; // standing balls on cells; a carried ball is off the board
    std::vector<int> FreeK;
    std::vector<int> BallsK; // balls placed by the latest supply, in placement order
    std::int64_t Score = 0;  // points of the clearing under way
    int totN = 0;            // balls the clearing under way has removed
    int Checked = kNoCell;
    int StartK = kNoCell;
    int FinishK = kNoCell;
    bool Moving = false;
    bool AddNew = false;
    std::int64_t TimeLast = 0;
    int colorMovingBall = 0;
};

// Each cell's standing ball colour, 1 to 9, or 0 for a free cell.
using BoardColours = std::array<int, NumCells>;

enum class PressOutcome {
    Ignored,     // no cell took the press, or the rules refused it
    Selected,    // a ball is now selected and jumping
    MoveStarted, // a path was found; the move runs on the following ticks
    NoPath,      // the destination cannot be reached; the selection stays
};

class HexBoard {
  public:
    HexBoard(RootState& root, BoardServices& services);

    // The one-time set-up of the board's first frame: starts the first game.
    // A second call does nothing.
    void Setup();
    // One movie frame: ball clips and walk cycles advance, then the board's own
    // frame loop runs, which ticks from the second frame after the set-up on.
    void EnterFrame();
    void AdvanceClips();
    void Tick();

    void Init();
    void AddNewBalls();

    // A press at a point in board units (see BoardPointFromStage).
    PressOutcome Press(Point p);
    void CreateParh();
    void gotoNextCell(int k);

    // Clears every shape that the ball on k completes, with k itself; returns the
    // cells cleared, k last, or none. Each shape operation returns its own cells.
    std::vector<int> ClearLines(int k);
    std::vector<int> ClearCircle(int k, int color);
    std::vector<int> ClearLine(int k, Axis axis, int color);
    std::vector<int> ClearFour(int cell1, int cell2, int cell3, int color);
    void DelBalls(std::span<const int> DelK);

    void ShowTazel(int Imin);

    // A window opening over the board halts the selected ball on Stand; the selection stays.
    void StandSelectedBall();
    // The player lets go of the selected ball: it stands, and nothing is selected.
    // Does nothing while a move runs or nothing is selected; returns whether it acted.
    bool DropSelection();

    // Setting up a position to study: an empty board with no clips, selection or move.
    void ClearForPosition();
    void PlaceStandingBall(int k, int color);
    void PlaceVanishingBall(int k);

    // The record of the game under way: its seed, options and moves so far. None for a
    // position set up by hand, or a game too long for a record.
    [[nodiscard]] const std::optional<GameRecord>& CurrentRecord() const { return record_; }
    // Takes up a game where its record's replay left it: balls standing, nothing
    // selected, the carrier at rest. The services' deal must go on from the replay's.
    void ResumeGame(const GameRecord& record, const BoardColours& colours, std::int64_t score,
                    GameOptions options);
    [[nodiscard]] BoardColours Colours() const;

    [[nodiscard]] const Cell& cell(int k) const { return At(cells_, k); }
    [[nodiscard]] const std::array<Cell, NumCells>& cells() const { return cells_; }
    [[nodiscard]] const BoardVars& vars() const { return vars_; }
    [[nodiscard]] const CarrierState& carrier() const { return carrier_; }
    // The cells the carried ball has passed in the current or latest move, start first.
    [[nodiscard]] const std::vector<int>& MoveWalk() const { return walk_; }
    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] int BoardFrame() const { return boardFrame_; } // 1 to 3
    // What happened since the last call, oldest first.
    [[nodiscard]] std::vector<BoardEvent> TakeEvents() {
        std::vector<BoardEvent> taken(std::make_move_iterator(events_.begin()),
                                      std::make_move_iterator(events_.end()));
        events_.clear();
        return taken;
    }

  private:
    [[nodiscard]] Cell& CellAt(int k) { return At(cells_, k); }
    [[nodiscard]] const Cell& CellAt(int k) const { return At(cells_, k); }
    void PlaceBall(int k, int color, bool standAtOnce);
    void RebuildFreeK();
    void ClearPlaced(int count);
    void AddToDisplayedScore(std::int64_t points);
    [[nodiscard]] bool Matches(int k, int color) const;
    [[nodiscard]] int Step(int k, int direction) const;
    // The next cell towards the destination and the direction of the hop to it.
    struct PathStep {
        int cell;
        int Imin;
    };
    [[nodiscard]] PathStep NextCellOnPath(int k) const;
    void ArriveAtFinish();
    void LiftStartBall(int Imin);
    void SetUpHop(int Imin, int from, int to);
    void StepCarrier();
    void RemoveCarrier();
    void EndOfMove();
    // The board is full: the game ends with the displayed score.
    void EndGame();
    // Keeps the latest events only, so a board nobody listens to stays small.
    void Record(BoardEvent event);
    // The balls the supply under way has placed, told once.
    void RecordPlaced(int count);
    void BoardCheck();
    void StartRecord();
    void LogEntry(const RecordEntry& entry);
    // Notes the options in force where they changed since last noted: before each
    // supply and at the end, the only points where they act.
    void LogOptions();
    [[nodiscard]] int CountBalls() const;

    RootState& root_;
    BoardServices& services_;
    std::array<Cell, NumCells> cells_{};
    BoardVars vars_;
    CarrierState carrier_;
    std::vector<int> walk_;
    std::deque<BoardEvent> events_;    // dropped from the front at no cost per event
    std::vector<ClearedShape> shapes_; // of the clearing under way
    std::optional<GameRecord> record_;
    GameOptions loggedOptions_;
    bool initialized_ = false;
    int boardFrame_ = 1;
};

} // namespace hexhive
