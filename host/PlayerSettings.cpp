/*
 * Parses a settings file into an ordered list of key and value pairs, answers lookups from that
 * list, and renders the whole list back to text when something changes. The constructor fills the
 * list and may leave one of two states that make Write refuse: an empty path, or a reason in
 * leftAlone_. Write works on a copy and takes it over only once the file is written, so a failed
 * write leaves memory as it was. Quoted and Unquoted mirror each other, as do the key building in
 * the constructor and SplitKey, so entries read back under the same keys.
 */
#include "host/PlayerSettings.h"

#include "scores/AtomicFile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace hexhive {
namespace {

const std::filesystem::path kWithin = std::filesystem::path("hexhive") / "hexhive.conf";

// A folder usable as a home: absolute, and not the root of the file system.
std::optional<std::filesystem::path> Usable(const char* folder) {
    if (folder == nullptr || folder[0] != '/') {
        return std::nullopt;
    }
    std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    // Normalising comes first so that "/x/.." is recognised as the root too.
    if (path == path.root_path()) {
        return std::nullopt;
    }
    return path;
}

std::string Trimmed(std::string_view text) {
    // Counting '\r' as blank lets files with CRLF line ends read the same.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string Unquoted(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return value;
    }
    std::string plain;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // A backslash escapes the next character only if that one is still inside the quotes. In
        // "a\" the backslash is followed by the closing quote, so it is kept and the value is a\.
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
        }
        plain += value[i];
    }
    return plain;
}

std::string Quoted(const std::string& value) {
    // Blanks at either end need quotes because the reader trims them away; an empty value stays
    // bare.
    const bool plain =
        value == Trimmed(value) && value.find_first_of(",;\"=\\#\n") == std::string::npos;
    if (plain) {
        return value;
    }
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        // The reader goes line by line, so a line break inside a value would cut the entry in two;
        // a space takes its place.
        quoted += c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

// Only the first slash divides: "a/b/c" gives section "a" and name "b/c", which read back as the
// same full key.
std::pair<std::string, std::string> SplitKey(const std::string& key) {
    const std::size_t slash = key.find('/');
    if (slash == std::string::npos) {
        return {"General", key};
    }
    return {key.substr(0, slash), key.substr(slash + 1)};
}

} // namespace

std::filesystem::path PlayerSettings::DefaultPath() {
    // An unusable folder counts as unset: with XDG_CONFIG_HOME "conf" (relative) and HOME "/", the
    // password entry decides.
    if (const auto config = Usable(std::getenv("XDG_CONFIG_HOME"))) {
        return *config / kWithin;
    }
    if (const auto home = Usable(std::getenv("HOME"))) {
        return *home / ".config" / kWithin;
    }
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) {
        if (const auto home = Usable(entry->pw_dir)) {
            return *home / ".config" / kWithin;
        }
    }
    return {};
}

PlayerSettings::PlayerSettings(std::filesystem::path path, std::ostream* problems)
    : path_(std::move(path)), problems_(problems) {
    if (path_.empty()) {
        if (problems_) {
            *problems_ << "no home folder: the player's settings are neither read nor kept\n";
        }
        return;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (ec) {
        return; // none yet: the defaults
    }
    // Checked before reading; exactly 65536 bytes still passes. Setting leftAlone_ also makes
    // Write refuse, since writing would replace entries that were not read.
    if (size > kLargestFile) {
        leftAlone_ = path_.string() + " is " + std::to_string(size) + " bytes, more than " +
                     std::to_string(kLargestFile);
        if (problems_) {
            *problems_ << "settings file " << leftAlone_ << ": not read, and left as it is\n";
        }
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string section = "General";
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // The two brackets differ, so the line has at least two characters and size() - 2
            // cannot wrap.
            section = Trimmed(std::string_view(line).substr(1, line.size() - 2));
            continue;
        }
        // The first equals sign divides, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = Trimmed(std::string_view(line).substr(0, equals));
        // Trimming before unquoting keeps the blanks that stand inside the quotes.
        const std::string value = Unquoted(Trimmed(std::string_view(line).substr(equals + 1)));
        const std::string full = section == "General" ? key : section + "/" + key;
        const auto same = [&full](const auto& entry) { return entry.first == full; };
        // A repeated key overwrites the value in its first position, so keys stay unique and Get
        // can stop at the first match.
        if (auto found = std::find_if(entries_.begin(), entries_.end(), same);
            found != entries_.end()) {
            found->second = value; // the last one counts, as it did
        } else {
            entries_.emplace_back(full, value);
        }
    }
}

std::optional<std::string> PlayerSettings::Get(const std::string& key) const {
    for (const auto& [name, value] : entries_) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> PlayerSettings::Keys() const {
    std::vector<std::string> keys;
    for (const auto& entry : entries_) {
        keys.push_back(entry.first);
    }
    return keys;
}

// Gathers each section's entries under one heading, sections in order of first appearance: "a/x",
// "y", "a/z" give [a] with x and z, then [General] with y.
std::string
PlayerSettings::Text(const std::vector<std::pair<std::string, std::string>>& entries) const {
    std::vector<std::string> sections;
    for (const auto& entry : entries) {
        const std::string section = SplitKey(entry.first).first;
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) {
            sections.push_back(section);
        }
    }
    std::ostringstream text;
    for (const std::string& section : sections) {
        // The blank line goes between sections, not before the first.
        text << (text.tellp() > 0 ? "\n" : "") << "[" << section << "]\n";
        for (const auto& [key, value] : entries) {
            const auto [own, name] = SplitKey(key);
            if (own == section) {
                text << name << "=" << Quoted(value) << "\n";
            }
        }
    }
    return text.str();
}

std::optional<std::string> PlayerSettings::Write(const std::vector<Change>& changes) {
    if (path_.empty()) {
        return std::string("there is no home folder to keep it in");
    }
    if (!leftAlone_.empty()) {
        return "the settings file " + leftAlone_;
    }
    auto entries = entries_;
    for (const auto& [key, value] : changes) {
        const auto same = [&key](const auto& entry) { return entry.first == key; };
        auto found = std::find_if(entries.begin(), entries.end(), same);
        // No value removes the entry, and removing an absent key does nothing; an empty string is
        // a value and is written as "key=".
        if (!value) {
            if (found != entries.end()) {
                entries.erase(found);
            }
        } else if (found != entries.end()) {
            found->second = *value;
        } else {
            entries.emplace_back(key, *value);
        }
    }
    if (entries == entries_) {
        return std::nullopt; // as the file holds it already
    }
    std::error_code ec;
    // On a first write the folder may not exist yet. The error code is not examined; the result of
    // the write below decides.
    std::filesystem::create_directories(path_.parent_path(), ec);
    const std::string text = Text(entries);
    // The span only points into text, which therefore has to outlive the call.
    const WriteResult written = WriteFileAtomically(
        path_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok) {
        if (problems_) {
            *problems_ << "settings not kept: " << written.error << "\n";
        }
        // The caller gets the system's plain wording when there is an error number, while the
        // problems stream gets the writer's own message.
        return written.systemError != 0 ? std::string(std::strerror(written.systemError))
                                        : written.error;
    }
    entries_ = std::move(entries);
    return std::nullopt;
}

void PlayerSettings::ReportUnused(const std::vector<std::string>& keys) const {
    if (keys.empty() || problems_ == nullptr) {
        return;
    }
    *problems_ << "settings in " << path_.string() << " not used, and kept there:";
    // Gives a list such as " a=1, b=2"; a key without an entry shows an empty value.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        *problems_ << (i == 0 ? " " : ", ") << keys[i] << "=" << Get(keys[i]).value_or("");
    }
    *problems_ << "\n";
}

} // namespace hexhive
