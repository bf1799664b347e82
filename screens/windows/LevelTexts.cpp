/*
 * Maps the level number to fixed texts by array index, with one range check shared by the three
 * lookups.
 */
#include "screens/windows/LevelTexts.h"

#include <array>

namespace hexhive {

namespace {

constexpr std::array<std::string_view, 3> kLetters{"n", "e", "m"};
constexpr std::array<std::string_view, 3> kTags{"(n) ", "(e) ", "(m) "};
constexpr std::array<std::string_view, 3> kLevelTexts{"Level Novice", "Level Expert",
                                                      "Level Master"};

// Guards the indexing, as the arrays have three elements. For level 3, LevelLetter gives an empty
// view, while LevelTag and LevelText fall back to element 0.
bool IsKnownLevel(int opLevel) {
    return opLevel >= 0 && opLevel <= 2;
}

} // namespace

std::string_view LevelLetter(int opLevel) {
    return IsKnownLevel(opLevel) ? kLetters[opLevel] : std::string_view{};
}

std::string_view LevelTag(int opLevel) {
    return IsKnownLevel(opLevel) ? kTags[opLevel] : kTags[0];
}

std::string_view LevelText(int opLevel) {
    return IsKnownLevel(opLevel) ? kLevelTexts[opLevel] : kLevelTexts[0];
}

} // namespace hexhive
