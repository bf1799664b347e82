#pragma once
// A result as the game publishes it, read and checked field by field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hexhive::results {

inline constexpr int kLevels = 3;
// More than an address of 8 KiB can carry (three digits a character): every name
// that reaches the server is taken, however long the player typed it.
inline constexpr std::size_t kMaxNameCharacters = 2730;

// A checked result: level 1 to 3, a score within 0..2^31-1, the name in UTF-8.
// `record` is the game's record as sent, once its replay gave this level and
// score; empty for a result that came without one.
struct Submission {
    int level = 1;
    std::int64_t score = 0;
    std::string name;
    std::string record{};

    bool operator==(const Submission&) const = default;
};

// What kind of trouble a refused result had, for the page that tells the player.
enum class RefusalKind {
    Unreadable, // the digits do not decode: changed or cut short on the way
    OtherGame,  // decodes, but names another game or lacks its end mark
    EmptyTable, // the score table it came from was empty
    BadField,   // a field is out of range
    BadRecord,  // the game's record that came with it cannot be read or replayed
    NotItsGame, // the record replays, but to another level or score
};

// Why a published result was refused: the kind, and the field-level reason for
// the server's log and the curious.
struct Refusal {
    std::string reason;
    RefusalKind kind = RefusalKind::BadField;
};

// Reads the decoded text "score TAB level TAB name TAB product TAB exe".
[[nodiscard]] std::variant<Submission, Refusal> ParsePayload(std::string_view payload,
                                                             std::string_view productCode);

// Decodes the digits of the address's `e` and reads the payload.
[[nodiscard]] std::variant<Submission, Refusal> ReadPublished(std::string_view digits,
                                                              std::string_view productCode);

// "Novice", "Expert" or "Master" for levels 1 to 3.
[[nodiscard]] std::string_view LevelName(int level);

// A whole decimal number of at most twelve digits in [low, high], or nothing.
[[nodiscard]] std::optional<std::int64_t> ReadDecimal(std::string_view text, std::int64_t low,
                                                      std::int64_t high);

} // namespace hexhive::results
