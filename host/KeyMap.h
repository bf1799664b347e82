#pragma once
// Which key does what in the game: the board's commands from the player's key
// bindings, and the fixed keys of an open window (Tab, Shift+Tab, Enter, Escape,
// Space) and of the menu. The top bar's shortcuts belong to the menu's actions
// (PlayerMenu).

#include "host/KeyBindings.h"
#include "screens/Scene.h"

#include <Qt>

#include <variant>

namespace hexhive {

struct ToggleMarks {
    bool operator==(const ToggleMarks&) const = default;
};
struct OpenMenu {
    bool operator==(const OpenMenu&) const = default;
};
using KeyAction = std::variant<std::monostate, CursorStep, SceneKey, ToggleMarks, OpenMenu>;

// What a key press means while a window is open over the board or not;
// std::monostate for a key the game leaves alone.
[[nodiscard]] KeyAction MapKey(int key, Qt::KeyboardModifiers modifiers,
                               const KeyBindings& bindings, bool windowOpen);

} // namespace hexhive
