/*
 * Builds the tab-separated texts for saving and publishing results, and the level names shown on
 * screen. Levels 0 to 2 index three parallel tables, with a range check before each lookup. Fields
 * are joined without escaping, so a name must hold no tab; ScoreSaveWindow::SetName drops them.
 * The views returned point to string literals and stay valid for the whole run.
 */
#include "screens/ScoreTexts.h"

#include <array>

namespace hexhive {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 3> kLetters{"n", "e", "m"};
// The trailing blank parts the tag from the name that ScoreArgument appends directly after it.
constexpr std::array<std::string_view, 3> kTags{"(n) ", "(e) ", "(m) "};
constexpr std::array<std::string_view, 3> kLevelTexts{"Level Novice", "Level Expert",
                                                      "Level Master"};

bool IsKnownLevel(int opLevel) {
    return opLevel >= 0 && opLevel <= 2;
}

} // namespace

std::string DateText(const CalendarDate& date) {
    const bool knownMonth = date.month >= 1 && date.month <= 12;
    // A month outside 1 to 12 leaves its place empty, so month 13 gives "2001--5".
    const std::string_view month = knownMonth ? kMonths[date.month - 1] : std::string_view{};
    return std::to_string(date.year) + "-" + std::string(month) + "-" + std::to_string(date.day);
}

std::string_view LevelLetter(int opLevel) {
    return IsKnownLevel(opLevel) ? kLetters[opLevel] : std::string_view{};
}

std::string_view LevelTag(int opLevel) {
    return IsKnownLevel(opLevel) ? kTags[opLevel] : kTags[0];
}

std::string_view LevelText(int opLevel) {
    return IsKnownLevel(opLevel) ? kLevelTexts[opLevel] : kLevelTexts[0];
}

std::string ScoreArgument(const CalendarDate& date, int opLevel, std::string_view name,
                          std::string_view score) {
    // For 5 December 2001, level 1, name Ann and score 120 the fields are "2001-Dec-5", "(e) Ann"
    // and "120".
    std::string argument = DateText(date);
    argument += '\t';
    argument += LevelTag(opLevel);
    argument += name;
    argument += '\t';
    argument += score;
    return argument;
}

std::string PublishPayload(std::string_view bestScore, int opLevel, std::string_view bestName,
                           std::string_view productCode) {
    std::string payload(bestScore);
    payload += '\t';
    // Levels count from 1 here, so 0, 1 and 2 are sent as 1, 2 and 3.
    payload += std::to_string(opLevel + 1);
    payload += '\t';
    payload += bestName;
    payload += '\t';
    payload += productCode;
    payload += "\texe";
    return payload;
}

std::string PublishAddress(std::string_view resultsHost, std::string_view encoded) {
    std::string address(resultsHost);
    address += "/cgi-bin/gameres.pl?e=";
    // Appended unchanged, so the text must already be fit for a query string.
    address += encoded;
    return address;
}

} // namespace hexhive
