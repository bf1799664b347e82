#pragma once
// The help window in words for a player who listens: what the game is, what a
// move is, each shape with its points and the keys. The drawn window keeps its
// own text; this is what a screen reader reads of it.

#include <array>
#include <string_view>

namespace hexhive {

// One row of the chart of points: the shape pictured and its points.
struct PointsRow {
    std::string_view shape;
    std::string_view points;
};
inline constexpr std::array<PointsRow, 8> kPointsRows{{
    {"Star or diamond of four balls", "2"},
    {"Line of five", "4"},
    {"Ring of six around an empty cell", "8"},
    {"Line of six", "16"},
    {"Ring of six around a ball", "32"},
    {"Line of seven", "64"},
    {"Line of eight", "128"},
    {"Line of nine", "256"},
}};

// The whole help, in plain sentences.
[[nodiscard]] std::string_view HelpSpoken();

// Said once as the game first starts, before the help and the first balls.
inline constexpr std::string_view kWelcome = "Welcome to HexHive.";

} // namespace hexhive
