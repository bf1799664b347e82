/*
 * Runs the board's rules on a position or record given as text and returns the result as text.
 * RunClear, RunPath and RunMoves load the position into a new HexBoard with its own RootState and
 * ToolServices, so nothing carries over from one call to the next. RunMoves asks RunPath whether a
 * ball can get to a cell, then tests the clearing on another board where the ball already stands
 * there. These three index the text by cell number without checking its length, so the caller must
 * validate it first.
 */
#include "tools/rules/RulesCommands.h"

#include "game/BoardText.h"
#include "game/CellNames.h"
#include "game/HexBoard.h"
#include "game/Replay.h"

#include <random>

namespace hexhive {
namespace {

// A still clock, no windows, and a fixed seed for any supply a move ends in.
class ToolServices final : public BoardServices {
  public:
    std::int64_t NowMs() override { return 0; }
    // The distribution includes both its ends, hence bound - 1; the bound must be at least 1.
    int RandomBelow(int bound) override {
        return std::uniform_int_distribution<int>(0, bound - 1)(rng_);
    }
    bool IsWindowOpen() const override { return false; }
    bool IsScoreSaveWindowOpen() const override { return false; }
    void PlayClearSound() override {}
    void EndOfGame(std::int64_t) override {}

  private:
    // Each ToolServices starts the sequence afresh, so the same command on the same position draws
    // the same numbers.
    std::mt19937 rng_{1};
};

std::string JoinCells(const std::vector<int>& cells) {
    std::string text;
    for (const int k : cells) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(k);
    }
    return text;
}

} // namespace

std::string RunClear(std::string_view text, int k) {
    RootState root;
    ToolServices services;
    HexBoard board(root, services);
    LoadBoardText(board, text);
    (void)board.ClearLines(k);
    // The removed cells are found by comparing the text with the board after clearing: a cell
    // counts if it held a digit before and has no ball now. They come out in ascending order.
    std::vector<int> removed;
    for (int i = 0; i < NumCells; ++i) {
        const char before = text[static_cast<std::size_t>(i)];
        if (before != '.' && before != 'x' && !board.cell(i).isBall) {
            removed.push_back(i);
        }
    }
    return "points=" + root.stScore + " removed=" + JoinCells(removed) +
           " board=" + BoardText(board);
}

std::string RunPath(std::string_view text, int from, int to) {
    RootState root;
    ToolServices services;
    HexBoard board(root, services);
    LoadBoardText(board, text);
    (void)board.Press(CellPosition(from));
    // The outcome of the first press is dropped; only the second one decides. The caller must
    // therefore have made sure that `from` holds a standing ball.
    if (board.Press(CellPosition(to)) != PressOutcome::MoveStarted) {
        return "nopath";
    }
    while (board.vars().Moving) {
        board.Tick();
    }
    return "walk=" + JoinCells(board.MoveWalk());
}

std::string RunMoves(std::string_view text) {
    std::string lines;
    for (int from = 0; from < NumCells; ++from) {
        const char ball = text[static_cast<std::size_t>(from)];
        if (ball < '1' || ball > '9') {
            continue;
        }
        for (int to = 0; to < NumCells; ++to) {
            const char there = text[static_cast<std::size_t>(to)];
            // The occupied targets are ruled out first, which spares a whole path run for each. An
            // 'x' target is tried just like an empty one.
            if ((there >= '1' && there <= '9') || RunPath(text, from, to) == "nopath") {
                continue;
            }
            // The move is made in the text, not by pressing, so ClearLines below judges the
            // finished position. The ball overwrites an 'x' on its target.
            std::string after(text);
            after[static_cast<std::size_t>(from)] = '.';
            after[static_cast<std::size_t>(to)] = ball;
            // A new RootState for each move keeps the printed points those of this move alone.
            RootState root;
            ToolServices services;
            HexBoard board(root, services);
            LoadBoardText(board, after);
            if (!board.ClearLines(to).empty()) {
                lines += CellName(from) + " " + CellName(to) + " " + root.stScore + "\n";
            }
        }
    }
    return lines;
}

std::string RunNames() {
    std::string lines;
    for (int k = 0; k < NumCells; ++k) {
        lines += std::to_string(k) + " " + CellName(k) + "\n";
    }
    return lines;
}

RecordOutcome<std::string> RunReplay(std::string_view record) {
    const auto result = ReplayRecordText(record);
    if (!result) {
        return result.error();
    }
    std::string board(static_cast<std::size_t>(NumCells), '.');
    for (int k = 0; k < NumCells; ++k) {
        const int color = result->colours[static_cast<std::size_t>(k)];
        // Colour 0 leaves the cell as '.'; any other becomes its digit, 3 giving '3'.
        if (color != 0) {
            board[static_cast<std::size_t>(k)] = static_cast<char>('0' + color);
        }
    }
    // The autoClear option counts the other way round: 0 is printed as "on".
    return "score=" + std::to_string(result->score) +
           " end=" + std::string(GameEndName(result->end)) +
           " level=" + std::to_string(result->options.level) +
           " autoclear=" + (result->options.autoClear == 0 ? "on" : "off") +
           " moves=" + std::to_string(result->moves) + "\nboard=" + board;
}

} // namespace hexhive
