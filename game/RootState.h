#pragma once
// What the board reads and writes outside itself. The scene owns this state;
// the board holds a reference to it.

#include <cstdint>
#include <string>

namespace hexhive {

struct RootState {
    std::string stScore = "0"; // the displayed score, decimal text as the player sees it
    int opLevel = 0;           // 0 Novice, 1 Expert, 2 Master
    int opSound = 0;           // 0 sound on, 1 off
    int opAutoClear = 0;       // 0 auto clear on, 1 off
};

// The displayed score as a number: a decimal integer, or 0 for any other text.
[[nodiscard]] std::int64_t ScoreValue(const std::string& stScore);

} // namespace hexhive
