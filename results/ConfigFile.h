#pragma once
// The settings file: one `name = value` a line, the names those of the long
// options without their dashes ("listen = 127.0.0.1:8080"), `#` starting a
// comment line. A switch without a value ("quiet") takes "true" or "false".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive::results {

// The file's settings as command-line arguments ("--listen", "127.0.0.1:8080"),
// in the file's order; nothing after writing what was wrong, with the line's
// number, to `problem`. `switches` are the options that take no value.
[[nodiscard]] std::optional<std::vector<std::string>>
SettingsAsArguments(std::string_view text, const std::vector<std::string_view>& switches,
                    std::string& problem);

// The same for a file; nothing when it cannot be read or is wrong.
[[nodiscard]] std::optional<std::vector<std::string>>
ReadSettingsFile(const std::string& path, const std::vector<std::string_view>& switches,
                 std::string& problem);

} // namespace hexhive::results
