#pragma once
// A verified result's game, move by move: the board after the chosen move, the
// links to the first, previous, next and last, and the list of every move.

#include "game/Replay.h"
#include "results/Store.h"

#include <string>
#include <vector>

namespace hexhive::results {

struct ReplayView {
    Placement placement;
    std::vector<ReplayStep> steps; // the first deal, then one a move
    GameEnd end = GameEnd::NotEnded;
    int move = 0; // the step shown
};

[[nodiscard]] std::string RenderReplayPage(const ReplayView& view);

} // namespace hexhive::results
