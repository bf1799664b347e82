#include "host/KeyMap.h"

namespace hexhive {

namespace {

KeyAction WindowKey(int key, Qt::KeyboardModifiers chord) {
    if (chord != Qt::NoModifier) {
        return std::monostate{};
    }
    switch (key) {
    case Qt::Key_Space:
        return SceneKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return SceneKey::Enter;
    case Qt::Key_Escape:
        return SceneKey::Escape;
    default:
        return std::monostate{};
    }
}

KeyAction CommandAction(KeyCommand command) {
    switch (command) {
    case KeyCommand::NorthWest:
        return CursorStep::NorthWest;
    case KeyCommand::NorthEast:
        return CursorStep::NorthEast;
    case KeyCommand::West:
        return CursorStep::West;
    case KeyCommand::East:
        return CursorStep::East;
    case KeyCommand::SouthWest:
        return CursorStep::SouthWest;
    case KeyCommand::SouthEast:
        return CursorStep::SouthEast;
    case KeyCommand::Up:
        return CursorStep::Up;
    case KeyCommand::Down:
        return CursorStep::Down;
    case KeyCommand::Press:
        return SceneKey::Space;
    case KeyCommand::Drop:
        return SceneKey::Escape;
    case KeyCommand::ColourMarks:
        return ToggleMarks{};
    default:
        // The top bar's shortcuts are the menu's actions.
        return std::monostate{};
    }
}

} // namespace

KeyAction MapKey(int key, Qt::KeyboardModifiers modifiers, const KeyBindings& bindings,
                 bool windowOpen) {
    const Qt::KeyboardModifiers chord =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key == Qt::Key_F10 && chord == Qt::ShiftModifier) || key == Qt::Key_Menu) {
        return OpenMenu{};
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && chord == Qt::ShiftModifier)) {
        return SceneKey::BackTab;
    }
    if (key == Qt::Key_Tab && chord == Qt::NoModifier) {
        return SceneKey::Tab;
    }
    if (windowOpen) {
        if (const KeyAction action = WindowKey(key, chord);
            !std::holds_alternative<std::monostate>(action)) {
            return action;
        }
    }
    const auto command = bindings.CommandFor(
        QKeyCombination(modifiers & (chord | Qt::KeypadModifier), static_cast<Qt::Key>(key)));
    return command ? CommandAction(*command) : KeyAction{std::monostate{}};
}

} // namespace hexhive
