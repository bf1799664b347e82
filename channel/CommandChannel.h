#pragma once
// The command channel between the game layer and the host, named once: the
// commands the scene sends and the display paths of the fields the host writes
// back. The scene's sender, the host's command table and the score commands all
// spell them from here.

#include <string>
#include <string_view>

namespace hexhive::channel {

// Commands, compared byte for byte by the host.
inline constexpr std::string_view kShowMenu = "showmenu";
inline constexpr std::string_view kPaint = "paint";
inline constexpr std::string_view kExit = "exit";
inline constexpr std::string_view kQuit = "quit";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kGetScore = "getscore";
inline constexpr std::string_view kNames = "names";
inline constexpr std::string_view kSmall = "small";
inline constexpr std::string_view kDown = "down";
inline constexpr std::string_view kStartDrag = "1";
inline constexpr std::string_view kEndDrag = "2";
// The player's own settings, which the host keeps between runs: the colour marks
// were switched ("on" or "off"), and the key table was asked for.
inline constexpr std::string_view kColourMarks = "marks";
inline constexpr std::string_view kKeys = "keys";
// An option was changed: "level sound autoClear", each as the root counts it.
inline constexpr std::string_view kOptions = "options";
// Cancel pressed while a "score" waits: stop it if it has not been stored yet.
inline constexpr std::string_view kStopSave = "stopsave";

// Display paths: the board's instance name, a window's instance name and a field's
// variable name, joined by dots.
inline constexpr std::string_view kBoard = "HexBoard";
inline constexpr std::string_view kOptionsWindow = "wndOptionsUp";
inline constexpr std::string_view kScoreSaveWindow = "wndScoreSaveUp";
inline constexpr std::string_view kScoreTableWindow = "wndScoreTableUp";
// Root fields, addressed without a board or window part.
inline constexpr std::string_view kRootScore = "stScore";
inline constexpr std::string_view kRootLevel = "stLevel";
// Why the colour marks just switched could not be kept for the next run; empty
// once they are.
inline constexpr std::string_view kRootMarksNotKept = "stMarksNotKept";
// The score save window's name field.
inline constexpr std::string_view kNameField = "stName";
// The score save window's answer to each "score": empty once the result is
// stored, otherwise a few words on why it is not.
inline constexpr std::string_view kSaveResultField = "stSaveResult";
// The answer to a "score" that "stopsave" stopped before it was stored.
inline constexpr std::string_view kSaveStopped = "stopped";
// Where a stored result stands among its level's, "1" for the best; written
// just before its answer, and only when it is among the ten shown.
inline constexpr std::string_view kSavePlaceField = "stSavePlace";
// The score table's row fields, each followed by the row number 1 to 10.
inline constexpr std::string_view kRowDate = "stDate";
inline constexpr std::string_view kRowName = "stName";
inline constexpr std::string_view kRowScore = "stScore";
inline constexpr int kTableRows = 10;

// "HexBoard.<window>.<field>"
[[nodiscard]] inline std::string WindowFieldPath(std::string_view window, std::string_view field) {
    std::string path(kBoard);
    path += '.';
    path += window;
    path += '.';
    path += field;
    return path;
}

// "HexBoard.wndScoreTableUp.stName3": a row number in decimal without leading zeros.
[[nodiscard]] inline std::string TableFieldPath(std::string_view rowField, int row) {
    return WindowFieldPath(kScoreTableWindow, std::string(rowField) + std::to_string(row));
}

// "HexBoard.wndScoreSaveUp.stName"
[[nodiscard]] inline std::string NameFieldPath() {
    return WindowFieldPath(kScoreSaveWindow, kNameField);
}

// "HexBoard.wndScoreSaveUp.stSaveResult"
[[nodiscard]] inline std::string SaveResultPath() {
    return WindowFieldPath(kScoreSaveWindow, kSaveResultField);
}

// "HexBoard.wndScoreSaveUp.stSavePlace"
[[nodiscard]] inline std::string SavePlacePath() {
    return WindowFieldPath(kScoreSaveWindow, kSavePlaceField);
}

} // namespace hexhive::channel
