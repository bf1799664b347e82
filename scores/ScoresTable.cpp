/*
 * Cuts result lines into records ordered by score and turns the stored records back into text.
 * AddResult and ParseText both feed their characters through a FieldScanner, read what follows the
 * last tab with ParseScore and store the record through Insert. RetainedText goes the other way:
 * it runs WalkBestFirst over the multimap and leaves out what exceeds the limit per name. The
 * remaining functions fill cipher keys and put the outcome of a load into words.
 */
#include "scores/ScoresTable.h"

#include "scores/FileKey.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace hexhive {

TScoresTable::TScoresTable(const CipherKey& fileKey) : fileKey_(fileKey) {}

void TScoresTable::Insert(std::int32_t score, TScoresTableRec record) {
    // A multimap inserts at the end of the range of equal keys.
    results_.emplace(score, std::move(record));
}

namespace {

// The fields of one result as its text is scanned: the first tab ends the
// date, the second the name; the text after the last tab is the score.
struct FieldScanner {
    std::string accumulator;
    TScoresTableRec record;
    int tabs = 0;

    // Tabs past the second store nothing but still empty the accumulator: for a, tab, b, tab, c,
    // tab, 5 the record keeps a and b, c is dropped and 5 is the score text.
    void Tab() {
        ++tabs;
        if (tabs == 1) {
            record.Date = accumulator;
        } else if (tabs == 2) {
            record.Name = accumulator;
        }
        accumulator.clear();
    }
};

} // namespace

void TScoresTable::AddResult(std::string_view argument) {
    FieldScanner fields;
    for (const char c : argument) {
        if (c == '\t') {
            fields.Tab();
        } else {
            fields.accumulator += c;
        }
    }
    Insert(ParseScore(fields.accumulator), std::move(fields.record));
}

void TScoresTable::WalkBestFirst(const Visitor& visit) const {
    for (auto it = results_.rbegin(); it != results_.rend(); ++it) {
        if (!visit(it->first, it->second.Date, it->second.Name)) {
            return;
        }
    }
}

std::string TScoresTable::RetainedText() {
    // Counts left by an earlier call would use up the quota, so each call starts again from zero.
    for (auto& [name, count] : nameCounts_) {
        count = 0;
    }
    std::string text;
    WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        // The count rises before the test, so a name's tenth result passes and its eleventh does
        // not. Since the walk runs best first, the lowest results are the ones dropped.
        if (++nameCounts_[name] <= kResultsKeptPerName) {
            text += date;
            text += '\t';
            text += name;
            text += '\t';
            text += std::to_string(score);
            text += '\n';
        }
        // The walk must go on past a full name, as names further down may still have room.
        return true;
    });
    return text;
}

void TScoresTable::ParseText(std::string_view text) {
    FieldScanner fields;
    const auto endLine = [&] {
        // An empty line has no tabs and so adds nothing.
        if (fields.tabs == 2) {
            Insert(ParseScore(fields.accumulator), std::move(fields.record));
        }
        // A bad line must not leave its text in front of the next line.
        fields = {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool last = i + 1 == text.size();
        if (c == '\n') {
            endLine();
        } else if (last) {
            // A final line without a line feed still counts, its last byte as text.
            fields.accumulator += c;
            endLine();
        } else if (c == '\t') {
            fields.Tab();
        } else if (c != '\r') {
            fields.accumulator += c;
        }
    }
}

std::int32_t ParseScore(std::string_view text) {
    std::size_t i = 0;
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the limit so that long digit runs cannot overflow.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap is one above the maximum because a minus sign turns 2147483648 into the lowest
        // 32-bit value; without a sign the final clamp brings it down to 2147483647. Ten times the
        // cap plus a digit still fits in 64 bits.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kMax + 1);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

CipherKey DefaultFileKey() {
    CipherKey key{};
    // Takes exactly as many bytes as a key holds, so kFileKeyText must supply at least that many.
    std::copy_n(kFileKeyText, key.size(), key.begin());
    return key;
}

bool KeyFromText(std::string_view text, CipherKey& key) {
    // On a wrong length the caller's key keeps its old value.
    if (text.size() != key.size()) {
        return false;
    }
    std::copy(text.begin(), text.end(), key.begin());
    return true;
}

std::string_view DescribeLoadStatus(LoadStatus status) {
    switch (status) {
    case LoadStatus::Loaded:
        return "loaded";
    case LoadStatus::Missing:
        return "missing";
    case LoadStatus::CannotOpen:
        return "cannot open";
    case LoadStatus::NotRegularFile:
        return "not a regular file";
    case LoadStatus::TooLarge:
        return "too large";
    case LoadStatus::ReadError:
        return "read error";
    case LoadStatus::TooShort:
        return "too short";
    case LoadStatus::LengthOutOfRange:
        return "length out of range";
    case LoadStatus::ChecksumMismatch:
        return "checksum mismatch";
    }
    return "unknown";
}

std::string DescribeLoad(const LoadResult& result) {
    std::string text(DescribeLoadStatus(result.status));
    // Zero means that no system call gave a reason, so the status text stands alone.
    if (result.systemError != 0) {
        text += ": ";
        text += std::strerror(result.systemError);
    }
    return text;
}

} // namespace hexhive
