/*
 * Holds a list of keys for each command and turns key presses into commands, text and settings
 * entries. A set starts from Defaults; Load lays the player's entries over it and Rebind changes
 * one command at a time. Both put a key through ShapeRefusal, which looks at the key alone, and
 * then make sure that no other command holds it. ChangesFrom writes what Load reads back.
 * Commands, the table of names and the lists of keys are all indexed by the value of KeyCommand,
 * so their order must agree.
 */
#include "host/KeyBindings.h"

#include <QKeySequence>
#include <QStringList>

#include <algorithm>

namespace hexhive {

namespace {

struct CommandInfo {
    const char* settingName;
    const char* label;
};

// One row for each KeyCommand, in the order of the enum, since Info picks the row by the command's
// number. The first text is part of the name of a stored entry: if it changes, Load no longer
// finds entries under the old name and reports them as unused.
constexpr std::array<CommandInfo, kKeyCommands> kCommands{{
    {"north-west", "Move north-west"},
    {"north-east", "Move north-east"},
    {"west", "Move west"},
    {"east", "Move east"},
    {"south-west", "Move south-west"},
    {"south-east", "Move south-east"},
    {"up", "Move up a column"},
    {"down", "Move down a column"},
    {"press", "Select a ball, send it"},
    {"drop", "Let go of the ball"},
    {"colour-marks", "Colour marks on or off"},
    {"new", "New game"},
    {"scores", "Score table"},
    {"options", "Options"},
    {"help", "Help"},
    {"size", "Window size"},
    {"hide", "Minimise"},
    {"exit", "Exit"},
}};

const CommandInfo& Info(KeyCommand command) {
    return kCommands.at(static_cast<std::size_t>(command));
}

QKeyCombination Keypad(Qt::Key key) {
    return QKeyCombination(Qt::KeypadModifier, key);
}

// Keys that belong to an open window or to the menu whatever the bindings say.
bool IsFixed(QKeyCombination key) {
    const Qt::Key k = key.key();
    return k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Menu ||
           (k == Qt::Key_F10 && key.keyboardModifiers() == Qt::ShiftModifier);
}

// Relies on Qt numbering F1 to F35 without gaps.
bool IsFunctionKey(Qt::Key key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

std::string SettingName(KeyCommand command) {
    return std::string("keys/") + Info(command).settingName;
}

} // namespace

// Key_unknown is in the list too, so a press that Qt cannot name is refused as a binding and
// leaves the key dialog waiting.
bool IsModifierOnly(Qt::Key key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock ||
           key == Qt::Key_NumLock || key == Qt::Key_unknown;
}

// Depends on the enum's order: a command placed after New counts as a shortcut, one placed before
// it as a key of the board.
bool IsShortcut(KeyCommand command) {
    return command >= KeyCommand::New;
}

QString CommandLabel(KeyCommand command) {
    return QString::fromLatin1(Info(command).label);
}

QString KeyText(QKeyCombination key) {
    const bool keypad = key.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // The keypad flag is taken off before Qt writes the key, so that the word in front is the only
    // mark of it: keypad 7 becomes "7" and then "Keypad 7".
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    const QString text = QKeySequence(plain).toString(QKeySequence::NativeText);
    return keypad ? QStringLiteral("Keypad ") + text : text;
}

std::optional<QString> ShapeRefusal(KeyCommand command, QKeyCombination key) {
    if (IsModifierOnly(key.key())) {
        return QStringLiteral("Press a key, not only Shift, Ctrl or Alt.");
    }
    if (IsFixed(key)) {
        return KeyText(key) +
               QStringLiteral(" moves between a window's buttons and opens the menu.");
    }
    // Shift is left out, because Shift with a letter still types. So Shift+N is refused for a
    // shortcut, Ctrl+N and F11 pass, and Shift+A passes for a key of the board.
    const Qt::KeyboardModifiers chord =
        key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (IsShortcut(command) && chord == Qt::NoModifier && !IsFunctionKey(key.key())) {
        return CommandLabel(command) +
               QStringLiteral(" works while you type your name: give it Ctrl or "
                              "Alt, or a function key.");
    }
    if (!IsShortcut(command) && chord != Qt::NoModifier) {
        return QStringLiteral("The board's keys take no Ctrl or Alt.");
    }
    return std::nullopt;
}

// No key may stand twice in these lists, within a command or across two: Load falls back on them
// to settle clashes, and its loop would not end if they clashed themselves. M and Ctrl+M count as
// different keys, as do 7 and keypad 7.
KeyBindings KeyBindings::Defaults() {
    KeyBindings bindings;
    const auto set = [&bindings](KeyCommand command, std::vector<QKeyCombination> keys) {
        bindings.keys_.at(static_cast<std::size_t>(command)) = std::move(keys);
    };
    // Each direction has a key of the main block beside the keypad and the arrows,
    // for keyboards without a keypad and for screen readers that take it over.
    set(KeyCommand::NorthWest, {Qt::Key_Home, Keypad(Qt::Key_7), Qt::Key_Q});
    set(KeyCommand::NorthEast, {Qt::Key_PageUp, Keypad(Qt::Key_9), Qt::Key_W});
    set(KeyCommand::West, {Qt::Key_Left, Keypad(Qt::Key_4), Qt::Key_A});
    set(KeyCommand::East, {Qt::Key_Right, Keypad(Qt::Key_6), Qt::Key_D});
    set(KeyCommand::SouthWest, {Qt::Key_End, Keypad(Qt::Key_1), Qt::Key_Z});
    set(KeyCommand::SouthEast, {Qt::Key_PageDown, Keypad(Qt::Key_3), Qt::Key_X});
    set(KeyCommand::Up, {Qt::Key_Up, Keypad(Qt::Key_8)});
    set(KeyCommand::Down, {Qt::Key_Down, Keypad(Qt::Key_2)});
    set(KeyCommand::Press, {Qt::Key_Space, Qt::Key_Return, Keypad(Qt::Key_Enter)});
    set(KeyCommand::Drop, {Qt::Key_Escape});
    set(KeyCommand::ColourMarks, {Qt::Key_M});
    set(KeyCommand::New, {Qt::CTRL | Qt::Key_N});
    set(KeyCommand::Scores, {Qt::CTRL | Qt::Key_H});
    set(KeyCommand::Options, {Qt::CTRL | Qt::Key_P});
    set(KeyCommand::Help, {Qt::Key_F1});
    set(KeyCommand::Size, {Qt::Key_F11});
    set(KeyCommand::Hide, {Qt::CTRL | Qt::Key_M});
    set(KeyCommand::Exit, {Qt::CTRL | Qt::Key_Q});
    return bindings;
}

// Reads the entries first, then settles shared keys, then looks for names of no command. Names are
// added to what `unused` already holds, each at most once.
KeyBindings KeyBindings::Load(const PlayerSettings& settings, std::vector<std::string>* unused) {
    KeyBindings bindings = Defaults();
    std::vector<std::string> notUsed;
    std::vector<KeyCommand> rebound;
    for (int i = 0; i < kKeyCommands; ++i) {
        const auto command = static_cast<KeyCommand>(i);
        const std::optional<std::string> entry = settings.Get(SettingName(command));
        if (!entry) {
            continue;
        }
        const QKeySequence sequence =
            QKeySequence::fromString(QString::fromStdString(*entry), QKeySequence::PortableText);
        // Exactly one key is wanted: empty text gives none, and "Ctrl+K, Ctrl+C" gives two. Only
        // the shape is tested here, because who holds a key is not settled until the last entry is
        // read. With West on D and East on A both entries are taken, though at the first of them D
        // is still a default key of East.
        if (sequence.count() == 1 && !ShapeRefusal(command, sequence[0])) {
            bindings.keys_.at(static_cast<std::size_t>(i)) = {sequence[0]};
            rebound.push_back(command);
        } else {
            notUsed.push_back(SettingName(command));
        }
    }
    // Entries that would share a key go back to their defaults, until none does;
    // the defaults themselves share none.
    while (const auto shared = bindings.SharedKey()) {
        // With West set to D and no entry for East, D is shared and West returns to Left, keypad 4
        // and A. If that A is the key another entry chose, the next round sends that one back as
        // well. A shared key has at least one holder away from its defaults, so each round leaves
        // fewer of those and the loop ends.
        for (const KeyCommand command : rebound) {
            const auto& keys = bindings.KeysFor(command);
            if (std::find(keys.begin(), keys.end(), *shared) != keys.end()) {
                bindings.keys_.at(static_cast<std::size_t>(command)) = Defaults().KeysFor(command);
                notUsed.push_back(SettingName(command));
            }
        }
    }
    // Names of no command.
    for (const std::string& key : settings.Keys()) {
        bool known = false;
        for (int i = 0; i < kKeyCommands; ++i) {
            known = known || key == SettingName(static_cast<KeyCommand>(i));
        }
        if (key.starts_with("keys/") && !known) {
            notUsed.push_back(key);
        }
    }
    if (unused != nullptr) {
        for (const std::string& key : notUsed) {
            // A command can go back to its defaults in more than one round above, so its name may
            // stand in notUsed twice.
            if (std::find(unused->begin(), unused->end(), key) == unused->end()) {
                unused->push_back(key);
            }
        }
    }
    return bindings;
}

// Gives the first key met for the second time, or nothing when all differ. A key listed twice
// under one command would count as shared too.
std::optional<QKeyCombination> KeyBindings::SharedKey() const {
    std::vector<QKeyCombination> seen;
    for (const auto& keys : keys_) {
        for (const QKeyCombination key : keys) {
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                return key;
            }
            seen.push_back(key);
        }
    }
    return std::nullopt;
}

std::vector<PlayerSettings::Change> KeyBindings::ChangesFrom(const KeyBindings& before) const {
    const KeyBindings defaults = Defaults();
    std::vector<PlayerSettings::Change> changes;
    for (int i = 0; i < kKeyCommands; ++i) {
        const auto command = static_cast<KeyCommand>(i);
        const auto& keys = KeysFor(command);
        if (keys == before.KeysFor(command)) {
            continue; // its entry, usable or not, stays as it is
        }
        // Default keys are stored as no entry at all, so the command goes on following Defaults.
        if (keys == defaults.KeysFor(command)) {
            changes.emplace_back(SettingName(command), std::nullopt);
        } else {
            // One key is enough: a list that is not the default one comes from Load or Rebind, and
            // both leave a single key in it. The portable form is the one Load parses, whatever
            // the desktop's language.
            changes.emplace_back(
                SettingName(command),
                QKeySequence(keys.front()).toString(QKeySequence::PortableText).toStdString());
        }
    }
    return changes;
}

// The exact key wins, and only then is the keypad flag dropped. Keypad 7 finds its own binding;
// the keypad's Home, sent with Num Lock off, finds none and is tried again as plain Home. It does
// not work the other way: the 7 above the letters is not keypad 7. Shift is kept, so Shift+Q does
// not match Q.
std::optional<KeyCommand> KeyBindings::CommandFor(QKeyCombination key) const {
    const auto find = [this](QKeyCombination wanted) -> std::optional<KeyCommand> {
        for (int i = 0; i < kKeyCommands; ++i) {
            const auto& keys = keys_.at(static_cast<std::size_t>(i));
            if (std::find(keys.begin(), keys.end(), wanted) != keys.end()) {
                return static_cast<KeyCommand>(i);
            }
        }
        return std::nullopt;
    };
    if (const auto command = find(key)) {
        return command;
    }
    if (key.keyboardModifiers().testFlag(Qt::KeypadModifier)) {
        return find(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    }
    return std::nullopt;
}

const std::vector<QKeyCombination>& KeyBindings::KeysFor(KeyCommand command) const {
    return keys_.at(static_cast<std::size_t>(command));
}

std::optional<QString> KeyBindings::Refusal(KeyCommand command, QKeyCombination key) const {
    if (auto refusal = ShapeRefusal(command, key)) {
        return refusal;
    }
    for (int i = 0; i < kKeyCommands; ++i) {
        const auto holder = static_cast<KeyCommand>(i);
        const auto& keys = KeysFor(holder);
        // The command's own keys are passed over, so choosing one it already has is allowed.
        if (holder != command && std::find(keys.begin(), keys.end(), key) != keys.end()) {
            return KeyText(key) + QStringLiteral(" is already the key for ") +
                   CommandLabel(holder).toLower() + QStringLiteral(".");
        }
    }
    return std::nullopt;
}

bool KeyBindings::Rebind(KeyCommand command, QKeyCombination key) {
    if (Refusal(command, key)) {
        return false;
    }
    // The whole list is replaced: West set to J loses Left, keypad 4 and A together.
    keys_.at(static_cast<std::size_t>(command)) = {key};
    return true;
}

// A line reads like "Let go of the ball: Esc", with commas between several keys and no line break
// after the last line.
QString KeyBindings::Table() const {
    QStringList lines;
    for (int i = 0; i < kKeyCommands; ++i) {
        const auto command = static_cast<KeyCommand>(i);
        QStringList keys;
        for (const QKeyCombination key : KeysFor(command)) {
            keys << KeyText(key);
        }
        lines << CommandLabel(command) + QStringLiteral(": ") + keys.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace hexhive
