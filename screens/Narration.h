#pragma once
// What a player who cannot see the board is told: each thing the board did, in
// the short words a screen reader speaks, with cells named as the key table
// names them ("E5").

#include "game/BoardEvents.h"

#include <string>
#include <string_view>

namespace hexhive {

// "Red", "Light blue", …; colour 1 to 9. Anything else is "Vanishing".
[[nodiscard]] std::string_view ColourName(int color);

[[nodiscard]] std::string Narrate(const BoardEvent& event);

} // namespace hexhive
