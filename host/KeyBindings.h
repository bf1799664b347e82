#pragma once
// The keys in force for each command a player may remap: the board's directions,
// pressing and letting go of a ball, the colour marks and the top bar's shortcuts.
// Two commands never share a key. The keys of an open window (Tab, Enter, Escape,
// Space) and of the menu are fixed, as in every dialog of the desktop.

#include "host/PlayerSettings.h"

#include <QKeyCombination>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace hexhive {

enum class KeyCommand {
    NorthWest,
    NorthEast,
    West,
    East,
    SouthWest,
    SouthEast,
    Up,
    Down,
    Press,
    Drop,
    ColourMarks,
    New,
    Scores,
    Options,
    Help,
    Size,
    Hide,
    Exit,
};
inline constexpr int kKeyCommands = static_cast<int>(KeyCommand::Exit) + 1;

// A top-bar shortcut works wherever the keys are, the name field included, so it
// needs Ctrl or Alt, or a function key, never a key that types.
[[nodiscard]] bool IsShortcut(KeyCommand command);
// What the key table calls the command: "Move north-west", "New game", …
[[nodiscard]] QString CommandLabel(KeyCommand command);
// Shift, Ctrl, Alt and the like: no key a command can have by itself.
[[nodiscard]] bool IsModifierOnly(Qt::Key key);
// A key as the key table writes it: "Q", "Keypad 7", "Ctrl+N".
[[nodiscard]] QString KeyText(QKeyCombination key);
// Why a key can never be the command's, whoever holds it now; nothing when it can.
[[nodiscard]] std::optional<QString> ShapeRefusal(KeyCommand command, QKeyCombination key);

class KeyBindings {
  public:
    [[nodiscard]] static KeyBindings Defaults();
    // The player's keys from the settings; a command whose entry is missing or
    // unreadable, or would share a key with another, keeps its default keys. The
    // entries not used (those, and names of no command) go into `unused`.
    [[nodiscard]] static KeyBindings Load(const PlayerSettings& settings,
                                          std::vector<std::string>* unused = nullptr);
    // The settings' changes that keep these keys where they differ from `before`:
    // a command back at its default keys loses its entry.
    [[nodiscard]] std::vector<PlayerSettings::Change> ChangesFrom(const KeyBindings& before) const;

    // The command a key press means; a keypad key also counts as the key it
    // stands for when nothing is bound to the keypad one itself.
    [[nodiscard]] std::optional<KeyCommand> CommandFor(QKeyCombination key) const;
    [[nodiscard]] const std::vector<QKeyCombination>& KeysFor(KeyCommand command) const;

    // Why a key cannot be the command's, or nothing when it can.
    [[nodiscard]] std::optional<QString> Refusal(KeyCommand command, QKeyCombination key) const;
    // Makes the key the command's one key; false (and nothing changes) when refused.
    bool Rebind(KeyCommand command, QKeyCombination key);

    // Every command with its keys, one line each, for the key table.
    [[nodiscard]] QString Table() const;

    bool operator==(const KeyBindings&) const = default;

  private:
    [[nodiscard]] std::optional<QKeyCombination> SharedKey() const;

    std::array<std::vector<QKeyCombination>, kKeyCommands> keys_;
};

} // namespace hexhive
