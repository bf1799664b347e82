/*
 * Turns the digits of a published result into a Submission, or into a Refusal that says why.
 * ReadPublished decodes the digits and hands the text to ParsePayload, which splits it at tabs,
 * checks the marks of the game before the values, and converts the name to UTF-8 last. The first
 * check that fails decides the refusal.
 */
#include "results/Submission.h"

#include "crypto/PublishedResult.h"
#include "results/Windows1252.h"

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace hexhive::results {

namespace {

constexpr std::size_t kFields = 5;

// Empty fields count: "5\t\tAnn" gives three and empty text gives one. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        // For the last field `tab` is npos; the length is then huge and substr cuts it at the end.
        fields.push_back(text.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The length limit also refuses padding: "00000000005" has eleven digits. 2147483648 has ten and
// fails on the range instead.
std::optional<std::int64_t> ReadScore(std::string_view text) {
    // The game writes a score as its plain decimal, at most ten digits.
    if (text.size() > 10) {
        return std::nullopt;
    }
    return ReadDecimal(text, 0, std::numeric_limits<std::int32_t>::max());
}

bool HoldsControl(std::string_view name) {
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

std::variant<Submission, Refusal> ParsePayload(std::string_view payload,
                                               std::string_view productCode) {
    const std::vector<std::string_view> fields = SplitTabs(payload);
    if (fields.size() != kFields) {
        return Refusal{"The result does not have its five parts: score, level, name, game "
                       "and the \"exe\" mark.",
                       RefusalKind::OtherGame};
    }
    const std::string_view score = fields[0];
    const std::string_view level = fields[1];
    const std::string_view name = fields[2];
    if (fields[3] != productCode) {
        return Refusal{"The result comes from another game.", RefusalKind::OtherGame};
    }
    if (fields[4] != "exe") {
        return Refusal{"The result does not end with its \"exe\" mark.", RefusalKind::OtherGame};
    }
    // Comes before the level and score checks, or an empty table would be refused as a bad score.
    if (score.empty() && name.empty()) {
        return Refusal{"There is nothing to publish: the score table was empty.",
                       RefusalKind::EmptyTable};
    }
    if (level.size() != 1 || level[0] < '1' || level[0] > '0' + kLevels) {
        return Refusal{"The level must be 1, 2 or 3."};
    }
    const std::optional<std::int64_t> points = ReadScore(score);
    if (!points) {
        return Refusal{"The score must be a whole number from 0 to 2,147,483,647."};
    }
    // Still one byte per character here; in UTF-8 the size could be larger.
    if (name.size() > kMaxNameCharacters) {
        return Refusal{"The name is longer than 2,730 characters."};
    }
    if (HoldsControl(name)) {
        return Refusal{"The name holds a control character."};
    }
    std::optional<std::string> utf8 = Windows1252ToUtf8(name);
    if (!utf8) {
        return Refusal{"The name holds a byte that is no Windows-1252 character."};
    }
    return Submission{level[0] - '0', *points, std::move(*utf8)};
}

std::variant<Submission, Refusal> ReadPublished(std::string_view digits,
                                                std::string_view productCode) {
    const Decoded decoded = DecodeCrypto(digits);
    if (decoded.error != DecodeError::None) {
        return Refusal{std::string(DecodeErrorText(decoded.error)), RefusalKind::Unreadable};
    }
    return ParsePayload(decoded.text, productCode);
}

std::string_view LevelName(int level) {
    constexpr std::array<std::string_view, kLevels> kNames{"Novice", "Expert", "Master"};
    return level >= 1 && level <= kLevels ? kNames[static_cast<std::size_t>(level - 1)] : "";
}

// Takes digits only, so signs and spaces are refused. Twelve digits stay below 10^12, so `value`
// cannot overflow before the range is checked.
std::optional<std::int64_t> ReadDecimal(std::string_view text, std::int64_t low,
                                        std::int64_t high) {
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace hexhive::results
