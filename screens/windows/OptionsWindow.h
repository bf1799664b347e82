#pragma once
// The options window: three option lines that step the root's option state on
// each click (the level display follows the level), and Ok, which restarts the
// game on a changed level.

#include "screens/Buttons.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace hexhive {

struct OptionsWindow {

    int oldLevel = 0; // the level in force when the window opened
    std::string stLevel;
    std::string stSound;
    std::string stClear;

    // The window's frame script, then its own steps of the opening.
    void Open(WindowServices& scene);
    // Topmost first: where the option lines overlap, auto clear and sound lie above
    // the level line.
    [[nodiscard]] std::vector<Button> Buttons() const;
    AfterRelease Release(ButtonId id, WindowServices& scene);
    [[nodiscard]] static WindowKeys Keys();
    // The fields the host may write while the window is open.
    [[nodiscard]] static bool IsField(std::string_view field);
    void Write(std::string_view field, std::string_view value);
};

// "Sound On" or "Sound Off".
[[nodiscard]] std::string_view SoundText(int opSound);
// "Auto Clear On" or "Auto Clear Off".
[[nodiscard]] std::string_view AutoClearText(int opAutoClear);

} // namespace hexhive
