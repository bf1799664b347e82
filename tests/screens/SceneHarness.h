#pragma once
// A scripted player and a small host around the real scene: a fixed seed, a fake
// clock that moves 40 ms a frame, a fixed date, the real score commands on a
// temporary file, and a log of every command the scene sends.

#include "game/BoardGeometry.h"
#include "scores/ScoreCommands.h"
#include "screens/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace hexhive::test {

using Command = std::pair<std::string, std::string>;

class SceneHarness : public ::testing::Test {
  protected:
    SceneHarness();
    ~SceneHarness() override;

    // Mouse input as the player gives it, in stage coordinates.
    void Click(Point stage);
    void ClickButton(ButtonId id);
    void ClickCell(int k);
    [[nodiscard]] static Point CellOnStage(int k);
    [[nodiscard]] Point ButtonCentre(ButtonId id) const;

    void RunFrames(int frames);
    // Runs frames until no move is under way (and at least one frame).
    void FinishMove();

    // The commands sent since the last call, cleared.
    [[nodiscard]] std::vector<Command> TakeCommands();
    [[nodiscard]] int BallsOnBoard() const;
    [[nodiscard]] int FirstBallCell() const;
    [[nodiscard]] int FirstFreeCell() const;

    // One move by a player who picks a random ball and a random free cell, retrying
    // other free cells when there is no path. Returns false when no move was possible.
    bool PlayRandomMove();
    // Random moves until the game ends; false when it has not ended after many moves.
    bool PlayUntilGameEnds();

    // Answers to "score" held back until AnswerNextSave, as a host answers
    // once the store's work is done.
    void AnswerNextSave();

    std::filesystem::path scoreFile_;
    bool deferSaveAnswers_ = false;
    std::vector<std::string> saveAnswers_;
    ScoreStore store_;
    std::int64_t nowMs_ = 0;
    std::mt19937 random_{12345};
    std::mt19937 player_{777};
    CalendarDate today_{2001, 12, 5};
    std::vector<Command> commands_;
    std::vector<std::string> addresses_;
    int clearSounds_ = 0;
    Scene scene_;
};

} // namespace hexhive::test
