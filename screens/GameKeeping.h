#pragma once
// What the scene asks of the host to deal each game from a seed of its own and to
// keep games: the game under way between runs, and each saved result's record.
// Every member may be left empty; the scene then does without.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hexhive {

struct GameKeeping {
    // A fresh seed for each new game's deal (see DealRandom.h), taken below 2^53.
    // Empty: the scene deals from SceneServices::randomBelow, and keeps nothing.
    std::function<std::uint64_t()> newSeed;
    // The game under way, after each completed move and at each new game, in the
    // form SavedGameText gives; an empty text: there is nothing to keep.
    std::function<void(std::string_view savedGame)> keepGame;
    // The game an earlier run kept, taken up at the start; none: a new game.
    std::function<std::optional<std::string>()> savedGame;
    // The kept game could not be taken up, for this reason: set it aside.
    std::function<void(std::string_view why)> savedGameRefused;
    // A result goes to the score store ("score" argument); this is its game's record.
    std::function<void(std::string_view scoreArgument, std::string_view record)> keepResultRecord;
    // The record kept with a result of the table (level 0 to 2, and the row's date,
    // shown name and score), or "" when it has none.
    std::function<std::string(int opLevel, std::string_view date, std::string_view name,
                              std::string_view score)>
        resultRecord;
};

} // namespace hexhive
