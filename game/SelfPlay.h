#pragma once
// Random self-play through the same press and tick calls as a player, with a
// fixed seed and a fake clock, checking the board's invariants after every tick.

#include "game/HexBoard.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hexhive {

// A game self-play has finished, as its score save window would show it.
struct PlayedGame {
    std::optional<GameRecord> record; // none for a game too long for a record
    std::int64_t score = 0;
    BoardColours colours{};
    GameOptions options{};
};

struct SelfPlayOptions {
    std::uint64_t seed = 1;
    int games = 1;
    int opLevel = 0;
    int opAutoClear = 0;
    int opSound = 0;
    // Prefer, among a few random legal moves, the one whose destination touches most
    // balls of the moving colour: longer games, more clearings and higher scores.
    bool greedy = false;
    // Look at every legal move and take one that clears, else the one that lines up most
    // balls of its colour: games of hundreds of moves, for long records.
    bool planned = false;
    std::int64_t maxTicksPerGame = 200000; // a game still running after this has failed to end
    // Hears of each game that ended, before the next one starts.
    std::function<void(const PlayedGame&)> onGameEnd;
};

struct SelfPlayReport {
    int games = 0; // games that ended
    std::int64_t ticks = 0;
    std::int64_t moves = 0; // moves started
    std::int64_t clearSounds = 0;
    std::int64_t bestScore = 0;
    std::vector<std::string> failures; // the first few broken invariants

    [[nodiscard]] bool ok() const { return failures.empty(); }
};

[[nodiscard]] SelfPlayReport RunSelfPlay(const SelfPlayOptions& options);

} // namespace hexhive
