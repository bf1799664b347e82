/*
 * Reads and writes two small files: one holds the text of a single game, the other a bounded log
 * of result records, one tab-separated line each. Both are read through a size cap and replaced
 * whole by an atomic write, whose failure becomes a reported line and a false return. Adding a
 * record loads the old lines, appends the new one, drops the oldest from the front and writes
 * everything back. A lookup scans the log from oldest to newest and keeps the last match, so the
 * order of lines carries meaning.
 */
#include "scores/GameFiles.h"

#include "scores/AtomicFile.h"

#include <array>
#include <deque>
#include <fstream>
#include <span>
#include <vector>

namespace hexhive {
namespace {

// Indexed by level: 0 is 'n', 1 is 'e', 2 is 'm'. The log stores the letter, so reordering these
// makes lookups miss or mix up records already kept.
constexpr std::string_view kLevelLetters = "nem";
// Larger than any game's record (about 8 KB at most) with room to spare.
constexpr std::size_t kMaxGameFile = 16 * 1024;
// The extra 512 bytes leave room for the letter, date, name and score before the record. With 1000
// kept records, the read cap is 16896 * 1001 = 16912896 bytes.
constexpr std::size_t kMaxRecordsLine = kMaxGameFile + 512;

void Report(const GameFiles& files, const std::string& line) {
    if (files.problems != nullptr) {
        *files.problems << line << "\n";
    }
}

std::optional<std::string> ReadUpTo(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The buffer takes the full limit first. A shorter file sets the stream's fail state, but
    // gcount still tells how much arrived, so that is no error here; an empty file gives an empty
    // string, not nullopt.
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

bool Write(const GameFiles& files, const std::filesystem::path& path, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const WriteResult written = WriteFileAtomically(path, std::span(bytes, text.size()));
    if (!written.ok) {
        Report(files, path.string() + " not written: " + written.error);
    }
    return written.ok;
}

// Empty fields count: "a", tab, tab, "b" gives three. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// A tab inside a record would add a sixth field and a newline would split the line, and the lookup
// accepts exactly five fields.
bool Clean(std::string_view field) {
    return field.find_first_of("\t\r\n") == std::string_view::npos;
}

} // namespace

std::optional<std::string> ReadSavedGame(const GameFiles& files) {
    return ReadUpTo(files.game, kMaxGameFile);
}

bool WriteSavedGame(const GameFiles& files, std::string_view text) {
    if (text.empty()) {
        std::error_code error;
        // Removing a file that is not there sets no error, so clearing twice still returns true.
        std::filesystem::remove(files.game, error);
        if (error) {
            Report(files, files.game.string() + " not removed: " + error.message());
        }
        return !error;
    }
    return Write(files, files.game, text);
}

void SetSavedGameAside(const GameFiles& files, std::string_view why) {
    std::string error;
    const std::filesystem::path aside = MoveAside(files.game, error);
    if (aside.empty()) {
        Report(files, "saved game " + files.game.string() + " cannot be taken up (" +
                          std::string(why) + ") nor moved aside (" + error +
                          "); a new game starts");
        return;
    }
    Report(files, "saved game " + files.game.string() + " cannot be taken up (" + std::string(why) +
                      "); moved it to " + aside.string() + "; a new game starts");
}

bool KeepResultRecord(const GameFiles& files, std::string_view scoreArgument,
                      std::string_view record) {
    const auto fields = Fields(scoreArgument);
    // The order of tests matters: the count guards fields[1], and its length guards both the
    // letter at index 1 and substr(4) below.
    if (fields.size() != 3 || fields[1].size() < 4 || record.empty() || !Clean(record) ||
        kLevelLetters.find(fields[1][1]) == std::string_view::npos) {
        return false;
    }
    // With | for a tab, the argument "D|(n) Ann|120" and record "R" become "n|D|Ann|120|R".
    std::string line(1, fields[1][1]);
    for (const std::string_view field :
         {fields[0], fields[1].substr(4), fields[2], std::string_view(record)}) {
        line += '\t';
        line += field;
    }
    std::deque<std::string> lines;
    if (const auto text = ReadUpTo(files.records, kMaxRecordsLine * (files.keptRecords + 1))) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            if (end == std::string_view::npos) {
                break; // a line cut short by a crash is dropped
            }
            lines.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
    }
    lines.push_back(std::move(line));
    // Trimming after the append lets the new line push out the oldest one; with 1000 kept, the
    // 1001st drops the first.
    while (lines.size() > files.keptRecords) {
        lines.pop_front();
    }
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    return Write(files, files.records, text);
}

std::string FindResultRecord(const GameFiles& files, int opLevel, std::string_view date,
                             std::string_view name, std::string_view score) {
    if (opLevel < 0 || opLevel > 2) {
        return {};
    }
    const auto text = ReadUpTo(files.records, kMaxRecordsLine * (files.keptRecords + 1));
    if (!text) {
        return {};
    }
    std::string found;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto f = Fields(line);
        // Fields are compared as text, the score too, so a caller must pass the very spelling that
        // was kept.
        if (f.size() == 5 && f[0].size() == 1 &&
            f[0][0] == kLevelLetters[static_cast<std::size_t>(opLevel)] && f[1] == date &&
            f[2] == name && f[3] == score) {
            found = f[4]; // the newest of equal results wins
        }
    }
    return found;
}

} // namespace hexhive
