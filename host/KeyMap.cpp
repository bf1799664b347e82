/*
 * Turns a Qt key and its modifiers into one KeyAction by fixed tables. MapKey tries the menu keys
 * and the backward Tab first, gives up on other chords, then asks KeypadDigit and last PlainKey,
 * so an earlier step hides a later one. In the tables and in the result alike, std::monostate
 * means no match.
 */
#include "host/KeyMap.h"

namespace hexhive {

namespace {

// The keypad's digits with Num Lock on; with it off the same keys send the arrows
// and Home, Page Up, End and Page Down, which map the same way below.
KeyAction KeypadDigit(int key) {
    switch (key) {
    case Qt::Key_4:
        return CursorStep::West;
    case Qt::Key_6:
        return CursorStep::East;
    case Qt::Key_7:
        return CursorStep::NorthWest;
    case Qt::Key_9:
        return CursorStep::NorthEast;
    case Qt::Key_1:
        return CursorStep::SouthWest;
    case Qt::Key_3:
        return CursorStep::SouthEast;
    case Qt::Key_8:
        return CursorStep::Up;
    case Qt::Key_2:
        return CursorStep::Down;
    default:
        return std::monostate{};
    }
}

// A key pressed alone.
KeyAction PlainKey(int key) {
    switch (key) {
    case Qt::Key_Left:
        return CursorStep::West;
    case Qt::Key_Right:
        return CursorStep::East;
    case Qt::Key_Up:
        return CursorStep::Up;
    case Qt::Key_Down:
        return CursorStep::Down;
    case Qt::Key_Home:
        return CursorStep::NorthWest;
    case Qt::Key_PageUp:
        return CursorStep::NorthEast;
    case Qt::Key_End:
        return CursorStep::SouthWest;
    case Qt::Key_PageDown:
        return CursorStep::SouthEast;
    case Qt::Key_Space:
        return SceneKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return SceneKey::Enter;
    case Qt::Key_Escape:
        return SceneKey::Escape;
    case Qt::Key_Tab:
        return SceneKey::Tab;
    case Qt::Key_M:
        return ToggleMarks{};
    default:
        return std::monostate{};
    }
}

} // namespace

KeyAction MapKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is left out, so a keypad key still counts as pressed alone.
    const Qt::KeyboardModifiers chord =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key == Qt::Key_F10 && chord == Qt::ShiftModifier) || key == Qt::Key_Menu) {
        return OpenMenu{};
    }
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, so both forms are taken. This
    // must come before the chord test, which would drop them.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && chord == Qt::ShiftModifier)) {
        return SceneKey::BackTab;
    }
    // Without this, Ctrl+M would switch the marks like a plain M.
    if (chord != Qt::NoModifier) {
        return std::monostate{};
    }
    // Digits count only from the keypad: the 4 above the letters does nothing. Keypad keys that
    // are not digits, such as Enter or the arrows, go on to PlainKey.
    if (modifiers & Qt::KeypadModifier) {
        if (const KeyAction digit = KeypadDigit(key);
            !std::holds_alternative<std::monostate>(digit)) {
            return digit;
        }
    }
    return PlainKey(key);
}

} // namespace hexhive
