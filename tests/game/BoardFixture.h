#pragma once
// A board run by a test: a hand-set clock, random values that can be scripted,
// switchable windows, and a record of what the board asked of its services.

#include "game/BoardText.h"
#include "game/HexBoard.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace hexhive::test {

class FakeServices final : public BoardServices {
  public:
    std::int64_t NowMs() override { return now; }
    int RandomBelow(int bound) override {
        bounds.push_back(bound);
        if (!scripted.empty()) {
            const int value = scripted.front();
            scripted.pop_front();
            return value;
        }
        return std::uniform_int_distribution<int>(0, bound - 1)(rng);
    }
    bool IsWindowOpen() const override { return windowOpen || scoreSaveOpen; }
    bool IsScoreSaveWindowOpen() const override { return scoreSaveOpen; }
    void PlayClearSound() override { ++sounds; }
    void EndOfGame(std::int64_t score) override {
        endScores.push_back(score);
        scoreSaveOpen = true;
    }

    std::int64_t now = 0;
    bool windowOpen = false;
    bool scoreSaveOpen = false;
    int sounds = 0;
    std::vector<std::int64_t> endScores;
    std::deque<int> scripted;
    std::vector<int> bounds; // every bound asked for, in order
    std::mt19937 rng{7};
};

// A board text with the given cells set, the rest free.
inline std::string Position(std::initializer_list<std::pair<int, char>> cells, char fill = '.') {
    std::string text(static_cast<std::size_t>(NumCells), fill);
    for (const auto& [k, ch] : cells) {
        text[static_cast<std::size_t>(k)] = ch;
    }
    return text;
}

class BoardTest : public ::testing::Test {
  protected:
    void Load(const std::string& text) { LoadBoardText(board, text); }
    PressOutcome PressCell(int k) { return board.Press(CellPosition(k)); }
    // Ticks until the move in progress has ended; returns the number of ticks.
    int TickUntilMoveEnds() {
        int ticks = 0;
        while (board.vars().Moving && ticks < 1000) {
            board.Tick();
            ++ticks;
        }
        return ticks;
    }
    [[nodiscard]] int Near(int k, int direction) const {
        return board.cell(k).Near[static_cast<std::size_t>(direction)];
    }

    RootState root;
    FakeServices services;
    HexBoard board{root, services};
};

} // namespace hexhive::test
