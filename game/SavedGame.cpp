/*
 * Writes and reads a kept game as text; when read, the options line may be absent.
 */
#include "game/SavedGame.h"

namespace hexhive {

std::string SavedGameText(std::string_view recordText, GameOptions options) {
    std::string text(recordText);
    text += "\noptions ";
    text += std::to_string(options.level);
    text += ' ';
    text += std::to_string(options.autoClear);
    text += '\n';
    return text;
}

RecordOutcome<SavedGame> ParseSavedGame(std::string_view text) {
    if (text.size() > kMaxSavedGameText) {
        return MakeRecordError(RecordFault::TooLong);
    }
    const auto end = text.find('\n');
    const auto record = DecodeRecord(text.substr(0, end));
    if (!record) {
        return record.error();
    }
    SavedGame saved{*record, std::nullopt};
    std::string_view rest = end == std::string_view::npos ? "" : text.substr(end + 1);
    // Text that stops at the record, with or without its line break, is accepted and leaves the
    // options empty.
    if (rest.empty()) {
        return saved;
    }
    // The size test comes first and guards the indexing: "options " fills places 0 to 7, so the
    // level stands at 8 and auto clear at 10, as in "options 2 1".
    const bool shaped = rest.size() == 12 && rest.starts_with("options ") && rest[9] == ' ' &&
                        rest[11] == '\n' && rest[8] >= '0' && rest[8] <= '2' &&
                        (rest[10] == '0' || rest[10] == '1');
    if (!shaped) {
        return MakeRecordError(RecordFault::TrailingCharacters);
    }
    saved.options = GameOptions{rest[8] - '0', rest[10] - '0'};
    return saved;
}

} // namespace hexhive
