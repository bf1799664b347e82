#pragma once
// The game under way as kept between runs: its record's text on the first line,
// then "options L A", the level and auto clear in force when it was kept (they
// may have changed since the record last noted them).

#include "game/GameRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace hexhive {

inline constexpr std::size_t kMaxSavedGameText = kMaxRecordText + 32;

struct SavedGame {
    GameRecord record;
    std::optional<GameOptions> options; // none: as the record last noted them
};

[[nodiscard]] std::string SavedGameText(std::string_view recordText, GameOptions options);
[[nodiscard]] RecordOutcome<SavedGame> ParseSavedGame(std::string_view text);

} // namespace hexhive
