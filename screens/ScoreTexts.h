#pragma once
// The texts the score windows build: the date, level letters and tags, the "score"
// argument and the address that publishes the best shown result.

#include <string>
#include <string_view>

namespace hexhive {

// A local calendar date as the host's clock gives it; month runs from 1 to 12.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

// "2001-Dec-5": full year, month abbreviation, day without a leading zero.
[[nodiscard]] std::string DateText(const CalendarDate& date);

// "n", "e" or "m" for levels 0, 1 and 2; empty for any other level.
[[nodiscard]] std::string_view LevelLetter(int opLevel);
// "(n) ", "(e) " or "(m) "; an unknown level is tagged as Novice.
[[nodiscard]] std::string_view LevelTag(int opLevel);
// "Level Novice", "Level Expert" or "Level Master".
[[nodiscard]] std::string_view LevelText(int opLevel);

// The argument of "score": date, tab, tagged name, tab, score.
[[nodiscard]] std::string ScoreArgument(const CalendarDate& date, int opLevel,
                                        std::string_view name, std::string_view score);

// The text that Publish encodes: score, level number, name, product code, "exe".
[[nodiscard]] std::string PublishPayload(std::string_view bestScore, int opLevel,
                                         std::string_view bestName, std::string_view productCode);
// The results page address for an encoded payload.
[[nodiscard]] std::string PublishAddress(std::string_view resultsHost, std::string_view encoded);

} // namespace hexhive
