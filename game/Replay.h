#pragma once
// Replays a game's record through the board's own press and tick calls, with a
// still clock stepped a frame at a time, so it rebuilds exactly what the game
// showed: every board, every point, and why the game ended. The balls' clips are
// not animated: they only show the game.
//
//   RecordOutcome<ReplayResult> r = ReplayRecord(record, [](const ReplayStep& s) {
//       draw(s.colours); // step 0 is the first deal, then one step per move
//   });
//   if (!r) { r.error().fault, r.error().entry, r.error().message }
//
// A move from a free cell, onto a ball, with no free path, or after the game has
// ended stops the replay with an error naming the entry. Time and memory are
// bounded by the record's entry limit and the board's own: a move ends within a
// fixed number of frames, or the replay stops.

#include "game/DealRandom.h"
#include "game/GameRecord.h"
#include "game/HexBoard.h"

#include <cstdint>
#include <functional>

namespace hexhive {

enum class GameEnd {
    NotEnded,  // the record stops while the game goes on
    BoardFull, // the board filled: the game is over
};

// The board at rest after the first deal (index 0) or after a move (1, 2, ...).
struct ReplayStep {
    int index = 0;
    RecordEntry move;       // the move just made; none for index 0
    BoardColours colours{}; // 0 free, 1 to 9 a ball's colour
    std::int64_t score = 0;
    GameOptions options{};
};

struct ReplayResult {
    BoardColours colours{};
    std::int64_t score = 0;
    GameOptions options{}; // in force at the end; options.level is the result's level
    GameEnd end = GameEnd::NotEnded;
    int moves = 0;
    DealRandom deal; // where the deal stands, for a game taken up again
};

using ReplayObserver = std::function<void(const ReplayStep&)>;

[[nodiscard]] RecordOutcome<ReplayResult> ReplayRecord(const GameRecord& record,
                                                       const ReplayObserver& observe = {});

// Decodes and replays in one call.
[[nodiscard]] RecordOutcome<ReplayResult> ReplayRecordText(std::string_view text,
                                                           const ReplayObserver& observe = {});

[[nodiscard]] std::string_view GameEndName(GameEnd end); // "running" or "board full"

} // namespace hexhive
