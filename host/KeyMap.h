#pragma once
// Which key does what in the game: the board cursor on the arrows and the numeric
// keypad (Num Lock on or off), Space, Enter, Escape and Tab for the board and the
// windows, M for the colour marks, the menu key. The top bar's shortcuts belong to
// the menu's actions (PlayerMenu).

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

// What a key press means; std::monostate for a key the game leaves alone.
[[nodiscard]] KeyAction MapKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace hexhive
