/*
 * Turns settings text into the argument list that a command line with the same options would give.
 * The file reader loads the text and hands it to the parser, which goes line by line and stops at
 * the first bad one. A failure comes back as an empty optional with the reason in `problem`, which
 * is left untouched on success.
 */
#include "results/ConfigFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hexhive::results {

namespace {

// Drops carriage returns as well as blanks, so a file with CRLF line ends reads the same. The view
// points into the caller's text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<std::vector<std::string>>
SettingsAsArguments(std::string_view text, const std::vector<std::string_view>& switches,
                    std::string& problem) {
    std::vector<std::string> args;
    int number = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first '=' splits: "a = b=c" gives the name "a" and the value "b=c". A '#' later
        // in the line stays part of the value.
        const std::size_t equals = line.find('=');
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
        const auto where = "line " + std::to_string(number) + ": ";
        // A leading dash is refused because the dashes are added below.
        if (equals == std::string_view::npos || name.empty() || name.starts_with('-')) {
            problem = where + "expected name = value, found: " + std::string(line);
            return std::nullopt;
        }
        if (name == "config" || name == "help" || name == "version") {
            problem = where + std::string(name) + " has no place in a settings file";
            return std::nullopt;
        }
        const std::string option = "--" + std::string(name);
        // A switch set to "false" adds no argument, since leaving it out is how a command line
        // says no.
        if (std::find(switches.begin(), switches.end(), name) != switches.end()) {
            if (value == "true") {
                args.push_back(option);
            } else if (value != "false") {
                problem =
                    where + std::string(name) + " is true or false, not " + std::string(value);
                return std::nullopt;
            }
            continue;
        }
        args.push_back(option);
        args.emplace_back(value);
    }
    return args;
}

std::optional<std::vector<std::string>>
ReadSettingsFile(const std::string& path, const std::vector<std::string_view>& switches,
                 std::string& problem) {
    std::ifstream in(path);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets the failbit on `text`, so an empty file
    // lands in this branch too.
    if (!in || !(text << in.rdbuf())) {
        // An empty file reads as nothing, which is no error.
        if (in && in.peek() == std::ifstream::traits_type::eof()) {
            return std::vector<std::string>{};
        }
        problem = "cannot read the settings file " + path;
        return std::nullopt;
    }
    auto args = SettingsAsArguments(text.str(), switches, problem);
    if (!args) {
        problem = path + ": " + problem;
    }
    return args;
}

} // namespace hexhive::results
