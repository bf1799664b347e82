#pragma once
// The level as the windows spell it: its display text, its letter and its tag.

#include <string_view>

namespace hexhive {

// "n", "e" or "m" for levels 0, 1 and 2; empty for any other level.
[[nodiscard]] std::string_view LevelLetter(int opLevel);
// "(n) ", "(e) " or "(m) "; an unknown level is tagged as Novice.
[[nodiscard]] std::string_view LevelTag(int opLevel);
// "Level Novice", "Level Expert" or "Level Master".
[[nodiscard]] std::string_view LevelText(int opLevel);

} // namespace hexhive
