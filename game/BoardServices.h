#pragma once
// What the board asks of whoever runs it. The board never reads a wall clock
// or a global random generator and knows nothing of the windows.

#include <cstdint>

namespace hexhive {

class BoardServices {
  public:
    virtual ~BoardServices() = default;

    // Milliseconds since the game layer started.
    [[nodiscard]] virtual std::int64_t NowMs() = 0;
    // A new game begins: the services start a fresh deal for RandomBelow and return
    // its seed (below 2^53), which the game's record keeps. A replay of the record
    // gets the same balls from the same seed (see DealRandom.h).
    [[nodiscard]] virtual std::uint64_t StartDeal() { return 0; }
    // A whole number drawn uniformly from 0 to bound - 1 (bound >= 1).
    [[nodiscard]] virtual int RandomBelow(int bound) = 0;
    // Whether any window is open over the board: score save, score table, help, exit or options.
    [[nodiscard]] virtual bool IsWindowOpen() const = 0;
    // Whether the score save window is open (the game has ended).
    [[nodiscard]] virtual bool IsScoreSaveWindowOpen() const = 0;
    // Start one copy of the clearing sound. Only asked for while the sound option is on.
    virtual void PlayClearSound() = 0;
    // The game has ended: open the score save window with this score. The board is in
    // the middle of a tick or a supply here; start the next game only after the call.
    virtual void EndOfGame(std::int64_t score) = 0;
};

} // namespace hexhive
