#pragma once
// The two tables of a ball supply: how many balls by level and balls on the
// board, and how the displayed score raises the colours and the count.

#include <cstdint>

namespace hexhive {

[[nodiscard]] int BallsForLevel(int opLevel, int ballsOnBoard);

struct ColourRule {
    int numColors = 5;
    int multiplierTenths = 10; // the count is multiplied by this / 10, fraction dropped
};
[[nodiscard]] ColourRule ColourRuleForScore(std::int64_t score);

[[nodiscard]] constexpr int ApplyMultiplier(int count, const ColourRule& rule) {
    return count * rule.multiplierTenths / 10;
}

} // namespace hexhive
