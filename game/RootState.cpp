/*
 * Turns the score's text into a number.
 */
#include "game/RootState.h"

#include <charconv>

namespace hexhive {

std::int64_t ScoreValue(const std::string& stScore) {
    std::int64_t value = 0;
    const char* first = stScore.data();
    const char* last = first + stScore.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up: "12x" gives 0, and so does a number too large for 64 bits.
    if (error != std::errc{} || end != last) {
        return 0;
    }
    return value;
}

} // namespace hexhive
