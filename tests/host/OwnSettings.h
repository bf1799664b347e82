#pragma once
// The player's settings (keys, colour marks) of a test process go to a folder of
// its own, never the user's, and never one that a test running beside it uses.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hexhive::test {

// Call before the QApplication is made.
inline void KeepSettingsApart() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hexhive-settings-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

} // namespace hexhive::test
