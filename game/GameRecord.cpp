/*
 * Converts a game's record to compact text and back, and words the errors for both this and the
 * replay of a record. Encoding checks each value before writing it, because the number writer
 * drops bits that do not fit. Decoding first maps characters to six-bit symbols, then settles the
 * length, then reads fields in the order they were written, and compares the check last. Whether a
 * move is possible on the board is not tested here; only cell numbers and option values are.
 */
#include "game/GameRecord.h"

#include <algorithm>
#include <array>

namespace hexhive {
namespace {

// A character's index here is its symbol value, so reordering the alphabet would change the
// meaning of every text already written.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Cells end at 60, so a first symbol of 63 can't be mistaken for a move's starting cell.
constexpr int kOptionsMark = 63;
constexpr int kSeedSymbols = 9;
constexpr int kCheckBits = 12;

// Inverse of the alphabet, built at compile time; -1 marks a character outside it. The index goes
// through unsigned char because a plain char may be negative.
constexpr std::array<int, 256> MakeSymbolTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}
constexpr std::array<int, 256> kSymbolOf = MakeSymbolTable();

// Packs without masking, so the options must have passed ValidOptions. Level 2 with autoClear 1
// gives 2 | 4 = 6.
[[nodiscard]] int OptionsSymbol(GameOptions options) {
    return options.level | (options.autoClear << 2U);
}

// Symbol 6 gives level 2 and autoClear 1. Symbols 3 and 7 are refused for level 3, and 8 or more
// for the bits above the two fields, so no two symbols stand for the same options.
[[nodiscard]] std::optional<GameOptions> OptionsFromSymbol(int symbol) {
    const GameOptions options{symbol & 3, (symbol >> 2) & 1};
    if (options.level > 2 || (symbol >> 3) != 0) {
        return std::nullopt;
    }
    return options;
}

[[nodiscard]] bool ValidOptions(GameOptions options) {
    return options.level >= 0 && options.level <= 2 && options.autoClear >= 0 &&
           options.autoClear <= 1;
}

// FNV-1a over the symbols, folded to the check's twelve bits.
[[nodiscard]] int CheckOf(std::string_view symbols) {
    std::uint32_t hash = 2166136261U;
    for (const char c : symbols) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    // The shifts by 12 and 24 bring the upper bits of the hash down into the twelve that are kept,
    // so those bits count in the check too.
    return static_cast<int>((hash ^ (hash >> 12U) ^ (hash >> 24U)) & ((1U << kCheckBits) - 1U));
}

// Writes the most significant symbol first: 130 in two symbols is 2 then 2, "CC". Bits above 6 *
// symbols are lost without notice, so callers must have checked the range.
void PutNumber(std::string& text, std::uint64_t value, int symbols) {
    for (int i = symbols - 1; i >= 0; --i) {
        text += kAlphabet[(value >> (6U * static_cast<unsigned>(i))) & 63U];
    }
}

// Reads symbols from the decoded values, most significant first.
class SymbolReader {
  public:
    // Keeps a reference, so the vector must outlive the reader. Reads are not bounds-checked;
    // DecodeRecord settles the total length before reading past the fixed symbols.
    explicit SymbolReader(const std::vector<int>& symbols) : symbols_(symbols) {}
    [[nodiscard]] std::uint64_t Number(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Undoes PutNumber: each symbol pushes the earlier ones up six bits, so 2 then 2 gives
            // 2 * 64 + 2 = 130.
            value = (value << 6U) | static_cast<std::uint64_t>(symbols_[next_++]);
        }
        return value;
    }
    [[nodiscard]] int Symbol() { return symbols_[next_++]; }

  private:
    const std::vector<int>& symbols_;
    std::size_t next_ = 0;
};

} // namespace

// Options changes are entries too, so this can be less than entries.size().
int GameRecord::MoveCount() const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.IsMove(); }));
}

RecordError MakeRecordError(RecordFault fault, int entry) {
    // Entries are counted from 0 in code but from 1 in the message: entry 0 reads " (entry 1)",
    // and -1 adds nothing.
    const std::string at = entry >= 0 ? " (entry " + std::to_string(entry + 1) + ")" : "";
    std::string what;
    switch (fault) {
    case RecordFault::Empty:
        what = "The game's record is empty.";
        break;
    case RecordFault::TooLong:
        what = "The game's record is longer than any game's record can be.";
        break;
    case RecordFault::BadCharacter:
        what = "The game's record holds a character that no record uses.";
        break;
    case RecordFault::Truncated:
        what = "The game's record is cut short: it ends before its last move.";
        break;
    case RecordFault::TrailingCharacters:
        what = "The game's record goes on after its last move.";
        break;
    case RecordFault::UnknownVersion:
        what = "The game's record was written by a version of the game this one does not know.";
        break;
    case RecordFault::SeedOutOfRange:
        what = "The game's record starts from a deal no game can have.";
        break;
    case RecordFault::BadOptions:
        what = "The game's record names a level or an option the game does not have.";
        break;
    case RecordFault::BadCell:
        what = "The game's record names a cell that is not on the board.";
        break;
    case RecordFault::BadCheck:
        what = "The game's record is damaged: its check does not match.";
        break;
    case RecordFault::MoveFromEmptyCell:
        what = "The game's record moves a ball from a cell with no ball on it.";
        break;
    case RecordFault::MoveToTakenCell:
        what = "The game's record moves a ball onto a cell that already holds one.";
        break;
    case RecordFault::NoFreePath:
        what = "The game's record moves a ball where no free path leads.";
        break;
    case RecordFault::MoveAfterEnd:
        what = "The game's record goes on after the game had ended.";
        break;
    case RecordFault::TooManyMoves:
        what = "The game is too long for a record.";
        break;
    case RecordFault::NoRecord:
        what = "This game has no record.";
        break;
    }
    return {fault, entry, what + at};
}

RecordOutcome<std::string> EncodeRecord(const GameRecord& record) {
    // The count is written in two symbols, whose largest value is 64 * 64 - 1 = 4095; a larger one
    // would be cut off and no longer match the entries.
    if (record.entries.size() > static_cast<std::size_t>(kMaxRecordEntries)) {
        return MakeRecordError(RecordFault::TooManyMoves);
    }
    if (record.version != kRecordVersion) {
        return MakeRecordError(RecordFault::UnknownVersion);
    }
    if (record.seed >= kRecordSeedLimit) {
        return MakeRecordError(RecordFault::SeedOutOfRange);
    }
    if (!ValidOptions(record.start)) {
        return MakeRecordError(RecordFault::BadOptions);
    }
    std::string text;
    // This is the exact final length: 1 + 9 + 1 + 2 symbols before the entries, two for each
    // entry, and two for the check.
    text.reserve(kRecordFixedSymbols + 2 * record.entries.size());
    PutNumber(text, static_cast<std::uint64_t>(record.version), 1);
    PutNumber(text, record.seed, kSeedSymbols);
    PutNumber(text, static_cast<std::uint64_t>(OptionsSymbol(record.start)), 1);
    PutNumber(text, record.entries.size(), 2);
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const RecordEntry& e = record.entries[i];
        const int index = static_cast<int>(i);
        if (e.IsMove()) {
            // IsMove only rules out kNoCell, so other negative cells are caught here, as is a
            // start of 63 that would read back as an options change.
            if (e.from < 0 || e.from >= NumCells || e.to < 0 || e.to >= NumCells) {
                return MakeRecordError(RecordFault::BadCell, index);
            }
            PutNumber(text, static_cast<std::uint64_t>(e.from), 1);
            PutNumber(text, static_cast<std::uint64_t>(e.to), 1);
        } else {
            if (!ValidOptions(e.options)) {
                return MakeRecordError(RecordFault::BadOptions, index);
            }
            PutNumber(text, kOptionsMark, 1);
            PutNumber(text, static_cast<std::uint64_t>(OptionsSymbol(e.options)), 1);
        }
    }
    // CheckOf runs before PutNumber appends anything, so the check covers all symbols from the
    // version to the last entry and not itself.
    PutNumber(text, static_cast<std::uint64_t>(CheckOf(text)), 2);
    return text;
}

RecordOutcome<GameRecord> DecodeRecord(std::string_view text) {
    if (text.empty()) {
        return MakeRecordError(RecordFault::Empty);
    }
    if (text.size() > kMaxRecordText) {
        return MakeRecordError(RecordFault::TooLong);
    }
    std::vector<int> symbols;
    symbols.reserve(text.size());
    for (const char c : text) {
        const int symbol = kSymbolOf[static_cast<unsigned char>(c)];
        if (symbol < 0) {
            return MakeRecordError(RecordFault::BadCharacter);
        }
        symbols.push_back(symbol);
    }
    // The version comes first so that a later layout is named as such, not as damage.
    if (symbols[0] != kRecordVersion) {
        return MakeRecordError(RecordFault::UnknownVersion);
    }
    // Only the first symbol has been looked at so far, which needs just a non-empty text; the
    // fixed fields below need all fifteen.
    if (symbols.size() < kRecordFixedSymbols) {
        return MakeRecordError(RecordFault::Truncated);
    }
    SymbolReader read(symbols);
    GameRecord record;
    record.version = static_cast<int>(read.Number(1));
    record.seed = read.Number(kSeedSymbols);
    const int optionsSymbol = read.Symbol();
    const auto count = static_cast<std::size_t>(read.Number(2));
    // The count decides the only length accepted: 3 entries need 15 + 6 = 21 symbols. Fewer is a
    // cut text, more is a trailing one, and past both tests the entry loop stays within the
    // vector.
    const std::size_t expected = kRecordFixedSymbols + 2 * count;
    if (symbols.size() < expected) {
        return MakeRecordError(RecordFault::Truncated);
    }
    if (symbols.size() > expected) {
        return MakeRecordError(RecordFault::TrailingCharacters);
    }
    // Nine symbols can hold 54 bits, one more than a seed may use, so an oversized seed can be
    // spelled in the text.
    if (record.seed >= kRecordSeedLimit) {
        return MakeRecordError(RecordFault::SeedOutOfRange);
    }
    const auto start = OptionsFromSymbol(optionsSymbol);
    if (!start) {
        return MakeRecordError(RecordFault::BadOptions);
    }
    record.start = *start;
    record.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        const int first = read.Symbol();
        const int second = read.Symbol();
        // The mark must be tested before the cell range, since 63 would otherwise be refused as a
        // bad cell. First symbols 61 and 62 have no meaning and fall through to that refusal.
        if (first == kOptionsMark) {
            const auto options = OptionsFromSymbol(second);
            if (!options) {
                return MakeRecordError(RecordFault::BadOptions, index);
            }
            record.entries.push_back(RecordEntry::Options(*options));
        } else if (first >= NumCells || second >= NumCells) {
            return MakeRecordError(RecordFault::BadCell, index);
        } else {
            record.entries.push_back(RecordEntry::Move(first, second));
        }
    }
    // Checked last, so that a value out of range is named as such.
    const int check = symbols[expected - 2] * 64 + symbols[expected - 1];
    // Text and symbols have equal length, so the same index splits both. Check symbols 1 and 2
    // stand for 1 * 64 + 2 = 66, to be matched by the hash of all characters before them.
    if (CheckOf(text.substr(0, expected - 2)) != check) {
        return MakeRecordError(RecordFault::BadCheck);
    }
    return record;
}

} // namespace hexhive
