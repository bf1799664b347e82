#pragma once
// A game's record: the deal's seed, the options it began with, and each move in
// order, from which the rules rebuild every board and every point (see Replay.h).
//
//   GameRecord r = board.CurrentRecord();           // the game under way
//   std::string text = EncodeRecord(r);             // address-safe, ~2 bytes a move
//   RecordOutcome<GameRecord> back = DecodeRecord(text);
//   if (!back) { back.error().message ... }         // never throws
//
// The text uses the base64url alphabet (A-Z a-z 0-9 - _), one symbol for six bits:
//   version (1 symbol), seed (9 symbols, 54 bits, below 2^53), options (1 symbol:
//   level in bits 0-1, auto clear in bit 2), entry count (2 symbols), the entries
//   (2 symbols each), check (2 symbols: FNV-1a of all symbols before it, low 12 bits).
// An entry is a move, from cell then to cell (0 to 60), or, when its first symbol
// is 63, the options in force from then on in its second symbol.

#include "game/BoardGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hexhive {

inline constexpr int kRecordVersion = 1;
// Seeds stay exact as JSON numbers and in any script that reads them.
inline constexpr std::uint64_t kRecordSeedLimit = std::uint64_t{1} << 53U;
inline constexpr int kMaxRecordEntries = 4095;
inline constexpr std::size_t kRecordFixedSymbols = 15;
inline constexpr std::size_t kMaxRecordText = kRecordFixedSymbols + 2 * kMaxRecordEntries;

// The options that change what happens on the board, as the root state holds them.
struct GameOptions {
    int level = 0;     // 0 Novice, 1 Expert, 2 Master
    int autoClear = 0; // 0 on, 1 off
    bool operator==(const GameOptions&) const = default;
};

struct RecordEntry {
    int from = kNoCell; // a move: the cells; an options change: kNoCell
    int to = kNoCell;
    GameOptions options{}; // an options change: the options from then on

    [[nodiscard]] static RecordEntry Move(int from, int to) { return {from, to, {}}; }
    [[nodiscard]] static RecordEntry Options(GameOptions options) {
        return {kNoCell, kNoCell, options};
    }
    [[nodiscard]] bool IsMove() const { return from != kNoCell; }
    bool operator==(const RecordEntry&) const = default;
};

struct GameRecord {
    int version = kRecordVersion;
    std::uint64_t seed = 0;
    GameOptions start{}; // in force when the first balls were dealt
    std::vector<RecordEntry> entries;

    [[nodiscard]] int MoveCount() const;
    bool operator==(const GameRecord&) const = default;
};

enum class RecordFault {
    Empty,
    TooLong,
    BadCharacter,
    Truncated,
    TrailingCharacters,
    UnknownVersion,
    SeedOutOfRange,
    BadOptions,
    BadCell,
    BadCheck,
    MoveFromEmptyCell,
    MoveToTakenCell,
    NoFreePath,
    MoveAfterEnd,
    TooManyMoves,
    NoRecord, // a game set up by hand, or a record that could not be kept
};

struct RecordError {
    RecordFault fault;
    int entry = -1;      // the entry at fault, 0-based, or -1
    std::string message; // one line, in a player's words
};

// A value or the reason there is none; the plain core reports errors this way only.
template <class T> class RecordOutcome {
  public:
    RecordOutcome(T value) : state_(std::move(value)) {}           // NOLINT: implicit by design
    RecordOutcome(RecordError error) : state_(std::move(error)) {} // NOLINT: implicit by design

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const { return std::get<T>(state_); }
    [[nodiscard]] T& value() { return std::get<T>(state_); }
    [[nodiscard]] const T& operator*() const { return value(); }
    [[nodiscard]] const T* operator->() const { return &value(); }
    [[nodiscard]] const RecordError& error() const { return std::get<RecordError>(state_); }

  private:
    std::variant<T, RecordError> state_;
};

[[nodiscard]] RecordError MakeRecordError(RecordFault fault, int entry = -1);

// Fails only for a record no text can hold (too many entries, a value out of range).
[[nodiscard]] RecordOutcome<std::string> EncodeRecord(const GameRecord& record);
// Reads at most kMaxRecordText characters; anything longer is refused unread.
[[nodiscard]] RecordOutcome<GameRecord> DecodeRecord(std::string_view text);

} // namespace hexhive
