/*
 * Supplies new balls: the level table gives a base count, the score table the number of colours
 * and a multiplier, and AddNewBalls draws a colour and a free cell for each ball. The cells it
 * fills are listed in BallsK, in placing order, and RecordPlaced and ClearPlaced read them from
 * there.
 */
#include "game/Supply.h"
#include "game/At.h"

#include "game/HexBoard.h"

#include <array>

namespace hexhive {
namespace {

struct LevelRow {
    int below; // the row applies while the balls on the board are fewer than this
    std::array<int, 3> count;
};

// The bounds rise and the first match wins: 27 balls at opLevel 1 stop at the row below 30 and
// give 3. The last row takes larger boards.
constexpr std::array<LevelRow, 8> kLevelTable{{
    {1, {10, 20, 30}},
    {10, {5, 15, 20}},
    {20, {3, 10, 15}},
    {25, {3, 5, 10}},
    {30, {2, 3, 7}},
    {40, {2, 2, 5}},
    {50, {1, 1, 3}},
    {1 << 30, {1, 1, 1}},
}};

struct ScoreRow {
    std::int64_t above;
    ColourRule rule;
};

// The bounds fall and the test is strict: a score of 301 gets 9 colours, while 300 drops to the
// next row and gets 8.
constexpr std::array<ScoreRow, 11> kScoreTable{{
    {1000, {9, 35}},
    {900, {9, 30}},
    {800, {9, 35}},
    {700, {9, 30}},
    {600, {9, 25}},
    {500, {9, 20}},
    {400, {9, 15}},
    {300, {9, 10}},
    {200, {8, 10}},
    {100, {7, 10}},
    {50, {6, 10}},
}};

} // namespace

int BallsForLevel(int opLevel, int ballsOnBoard) {
    if (opLevel < 0 || opLevel > 2) {
        return 1;
    }
    for (const auto& row : kLevelTable) {
        if (ballsOnBoard < row.below) {
            return At(row.count, opLevel);
        }
    }
    return 1;
}

ColourRule ColourRuleForScore(std::int64_t score) {
    for (const auto& row : kScoreTable) {
        if (score > row.above) {
            return row.rule;
        }
    }
    return ColourRule{5, 10};
}

void HexBoard::AddNewBalls() {
    LogOptions();
    int count = BallsForLevel(root_.opLevel, vars_.BallsOnBoard);
    const ColourRule rule = ColourRuleForScore(ScoreValue(root_.stScore));
    vars_.NumColors = rule.numColors;
    // For example, a count of 3 at score 650 becomes 3 * 25 / 10 = 7.
    count = ApplyMultiplier(count, rule);
    vars_.BallsK.clear();
    RebuildFreeK();
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(vars_.FreeK.size());
        if (n == 0) {
            // A full board: the balls placed so far get their chance to clear.
            RecordPlaced(i);
            ClearPlaced(i);
            // Only a supply that could not place a single ball ends the game.
            if (i == 0) {
                EndGame();
            }
            return;
        }
        // The colour is drawn before the cell; swapping the two draws would deal a different game
        // from the same seed.
        const int color = services_.RandomBelow(vars_.NumColors) + 1;
        const int index = services_.RandomBelow(n);
        const int k = At(vars_.FreeK, index);
        // The free cells stay in board order without the one just taken, as a
        // fresh scan of the board would list them.
        vars_.FreeK.erase(vars_.FreeK.begin() + index);
        PlaceBall(k, color, false);
        vars_.BallsK.push_back(k);
        ++vars_.BallsOnBoard;
    }
    // Recorded before any clearing, because RecordPlaced reads the colours from the cells.
    RecordPlaced(count);
    if (root_.opAutoClear == 0) {
        ClearPlaced(count);
    }
}

void HexBoard::RecordPlaced(int count) {
    BallsAdded added;
    for (int i = 0; i < count; ++i) {
        const int k = At(vars_.BallsK, i);
        added.balls.push_back({k, CellAt(k).Ball ? CellAt(k).Ball->color : 0});
    }
    if (!added.balls.empty()) {
        Record(std::move(added));
    }
}

void HexBoard::RebuildFreeK() {
    vars_.FreeK.clear();
    for (int k = 0; k < NumCells; ++k) {
        if (!CellAt(k).isBall) {
            vars_.FreeK.push_back(k);
        }
    }
}

void HexBoard::ClearPlaced(int count) {
    for (int i = 0; i < count; ++i) {
        (void)ClearLines(At(vars_.BallsK, i));
    }
}

} // namespace hexhive
