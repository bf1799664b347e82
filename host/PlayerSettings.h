#pragma once
// The player's own settings (keys, colour marks, options) in a small text file
// of "key=value" lines under "[section]" headings: read once at start, and
// written, whole and atomically, only when the player changes one. Entries
// the game cannot use stay in the file as they are.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hexhive {

class PlayerSettings {
  public:
    // Far above any settings file the game writes (under a kilobyte).
    static constexpr std::uintmax_t kLargestFile = 64 * 1024;

    // "$XDG_CONFIG_HOME/hexhive/hexhive.conf", else under "$HOME/.config", else
    // under the home folder of the user's password entry; empty when there is no
    // home folder at all (never a folder at the root of the file system).
    [[nodiscard]] static std::filesystem::path DefaultPath();

    // Reads the file at `path` (none when empty); what cannot be read is said on
    // `problems` in one line.
    explicit PlayerSettings(std::filesystem::path path, std::ostream* problems);

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // An entry's value, "section/key", or "key" for the general section.
    [[nodiscard]] std::optional<std::string> Get(const std::string& key) const;
    [[nodiscard]] std::vector<std::string> Keys() const;

    // A new value for each key (nothing: the entry goes), written at once. The
    // reason, when the file could not be written; nothing is changed then.
    using Change = std::pair<std::string, std::optional<std::string>>;
    [[nodiscard]] std::optional<std::string> Write(const std::vector<Change>& changes);

    // One line naming the entries the game did not use; they stay in the file.
    void ReportUnused(const std::vector<std::string>& keys) const;

  private:
    [[nodiscard]] std::string
    Text(const std::vector<std::pair<std::string, std::string>>& entries) const;

    std::filesystem::path path_;
    std::ostream* problems_;
    // In the file's order.
    std::vector<std::pair<std::string, std::string>> entries_;
    // Why the file is left alone (too large to read); empty when it is not.
    std::string leftAlone_;
};

} // namespace hexhive
