/*
 * Builds the player's context menu and keeps the settings behind it. The constructor makes the
 * actions first, then reads the stored keys, colour marks and options, and reports entries it
 * cannot use. A chosen command goes to the scene through the port's RunInput. Changes come back
 * through KeepColourMarks and KeepOptions, which write them to the settings, while key changes
 * arrive from the keys dialog through ChangeKeys. The stored marks take effect only when
 * RestoreColourMarks is called, which the player does after starting its clock.
 */
#include "host/PlayerMenu.h"

#include "host/KeysDialog.h"
#include "host/StagePort.h"
#include "screens/Scene.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <iostream>
#include <sstream>

namespace hexhive {

namespace {

struct Command {
    ButtonId button;
    KeyCommand keys;
    const char* text; // the button's bubble
};

// The position in this table is also the position in shortcuts_, which PutInForce relies on to
// give each action its keys.
constexpr std::array<Command, 7> kCommands{{
    {ButtonId::New, KeyCommand::New, "New"},
    {ButtonId::Scores, KeyCommand::Scores, "Scores"},
    {ButtonId::Options, KeyCommand::Options, "Options"},
    {ButtonId::Help, KeyCommand::Help, "Help!"},
    {ButtonId::Size, KeyCommand::Size, "Size"},
    {ButtonId::Hide, KeyCommand::Hide, "Hide"},
    {ButtonId::Exit, KeyCommand::Exit, "Exit"},
}};

// A new setting must also join the known names in the constructor, or it is reported as unused at
// every start.
const std::string kColourMarksSetting = "colour-marks";
const std::string kLevelSetting = "options/level";
const std::string kSoundSetting = "options/sound";
const std::string kAutoClearSetting = "options/auto-clear";
// The index is the scene's level number, so the order matters: "novice" is 0 and "master" is 2.
constexpr std::array<const char*, 3> kLevelNames = {"novice", "expert", "master"};

// "on" or "off" as the scene counts them (0 on, 1 off); nothing for anything else.
std::optional<int> OnOff(const std::optional<std::string>& text) {
    if (text == "on") {
        return 0;
    }
    if (text == "off") {
        return 1;
    }
    return std::nullopt;
}

std::optional<int> Level(const std::optional<std::string>& text) {
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (text == kLevelNames.at(i)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Reads one option; an entry that is there but unusable is noted and ignored.
int ReadOption(const PlayerSettings& settings, const std::string& key,
               std::optional<int> (*parse)(const std::optional<std::string>&),
               std::vector<std::string>& unused) {
    const std::optional<std::string> entry = settings.Get(key);
    const std::optional<int> value = parse(entry);
    // A missing entry is normal and silently becomes 0, which means novice for the level and on
    // for the switches. Only text that fails to parse is listed.
    if (entry && !value) {
        unused.push_back(key);
    }
    return value.value_or(0);
}

} // namespace

QString KeyListText(const KeyBindings& bindings) {
    return bindings.Table() +
           QStringLiteral("\nIn a window: Enter its default button, Escape Cancel or Close,\n"
                          "Tab and Shift+Tab the next and previous button, Space presses it\n"
                          "Menu key or Shift+F10: the menu");
}

PlayerMenu::PlayerMenu(StagePort& port)
    : QObject(&port.widget()), port_(port), settings_(PlayerSettings::DefaultPath(), &std::cerr) {
    QWidget& player = port.widget();
    menu_ = new QMenu(&player);
    menu_->setObjectName("PlayerMenu");
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const Command& command = kCommands.at(i);
        auto* action = new QAction(QString::fromLatin1(command.text), &player);
        shortcuts_.at(i) = action;
        // Wherever the keys are in the main window, the name field included.
        action->setShortcutContext(Qt::WindowShortcut);
        const ButtonId button = command.button;
        connect(action, &QAction::triggered, this, [this, button] {
            port_.RunInput([button](Scene& scene) { scene.Shortcut(button); });
        });
        // Belonging to the player as well as the menu lets the shortcut work while the menu is
        // closed.
        player.addAction(action);
        menu_->addAction(action);
    }
    menu_->addSeparator();
    // M toggles the marks through the player's key handling, not as a shortcut, so
    // that the name field still takes the letter.
    marks_ = menu_->addAction(QString());
    marks_->setCheckable(true);
    // Qt flips the tick before it emits triggered, so the flag is the state the player wants.
    connect(marks_, &QAction::triggered, this, [this](bool on) { SetColourMarks(on); });

    menu_->addAction(QStringLiteral("Keys"), this, &PlayerMenu::ShowKeys);

    // Read once; nothing is written until the player changes a setting.
    std::vector<std::string> unused;
    // Must follow the creation of the actions, since it sets the shortcuts of each command and the
    // text of the marks item.
    PutInForce(KeyBindings::Load(settings_, &unused));
    const std::optional<std::string> marks = settings_.Get(kColourMarksSetting);
    // Only remembered here; anything but "true" starts with the marks off.
    startMarks_ = marks == "true";
    if (marks && marks != "true" && marks != "false") {
        unused.push_back(kColourMarksSetting);
    }
    kept_.level = ReadOption(settings_, kLevelSetting, Level, unused);
    kept_.sound = ReadOption(settings_, kSoundSetting, OnOff, unused);
    kept_.autoClear = ReadOption(settings_, kAutoClearSetting, OnOff, unused);
    for (const std::string& key : settings_.Keys()) {
        // Entries under "keys/" are passed over because KeyBindings::Load was given the same list
        // for those it cannot use.
        const bool known = key.starts_with("keys/") || key == kColourMarksSetting ||
                           key == kLevelSetting || key == kSoundSetting || key == kAutoClearSetting;
        if (!known) {
            unused.push_back(key);
        }
    }
    settings_.ReportUnused(unused);
}

PlayerMenu::~PlayerMenu() = default;

void PlayerMenu::RestoreColourMarks() {
    // A player who needs the marks needs them at every start.
    if (startMarks_) {
        SetColourMarks(true);
    }
}

void PlayerMenu::SetColourMarks(bool on) {
    // The scene tells the host of the change, which keeps it (KeepColourMarks).
    port_.RunInput([on](Scene& scene) {
        // The scene offers only a toggle, so it is used just when the state differs; asking for
        // marks that are already on changes nothing.
        if (scene.ColourMarks() != on) {
            scene.ToggleColourMarks();
        }
    });
}

std::optional<std::string> PlayerMenu::KeepColourMarks(bool on) {
    // setChecked does not emit triggered, so updating the tick here does not send the change back
    // to the scene.
    marks_->setChecked(on);
    return settings_.Write({{kColourMarksSetting, on ? "true" : "false"}});
}

// Takes three numbers: level, sound, auto-clear. With 0 0 0 kept, "2 0 1" writes level "master"
// and auto-clear "off". If that write fails, the result is "stLevel" and "stClear", the fields
// whose change was not stored. An empty result means the write succeeded, nothing changed, or the
// text was malformed or out of range.
std::vector<std::string> PlayerMenu::KeepOptions(const std::string& options) {
    Options now;
    std::istringstream in(options);
    in >> now.level >> now.sound >> now.autoClear;
    if (!in || now.level < 0 || now.level > 2 || now.sound < 0 || now.sound > 1 ||
        now.autoClear < 0 || now.autoClear > 1 || now == kept_) {
        return {};
    }
    const auto onOff = [](int value) { return std::string(value == 0 ? "on" : "off"); };
    std::vector<PlayerSettings::Change> changes;
    std::vector<std::string> fields;
    if (now.level != kept_.level) {
        changes.emplace_back(kLevelSetting, kLevelNames.at(static_cast<std::size_t>(now.level)));
        fields.emplace_back("stLevel");
    }
    if (now.sound != kept_.sound) {
        changes.emplace_back(kSoundSetting, onOff(now.sound));
        fields.emplace_back("stSound");
    }
    if (now.autoClear != kept_.autoClear) {
        changes.emplace_back(kAutoClearSetting, onOff(now.autoClear));
        fields.emplace_back("stClear");
    }
    // Write returns a reason on failure. kept_ then stays as it was, so the same options count as
    // changed next time and are tried again.
    if (settings_.Write(changes)) {
        return fields;
    }
    kept_ = now;
    return {};
}

void PlayerMenu::Popup(const QPoint& globalPosition) {
    // The tick is taken from the scene at each opening, whatever the item showed before.
    marks_->setChecked(port_.scene().ColourMarks());
    menu_->popup(globalPosition);
    // An item marked at once: a screen reader tells the menu by its focused item.
    menu_->setActiveAction(menu_->actions().constFirst());
}

void PlayerMenu::ShowKeys() {
    auto* dialog = new KeysDialog(
        bindings_, [this](const KeyBindings& bindings) { return ChangeKeys(bindings); },
        &port_.widget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->open();
}

std::optional<QString> PlayerMenu::ChangeKeys(const KeyBindings& bindings) {
    // The difference must be taken before PutInForce overwrites bindings_, or there would be
    // nothing to write. The new keys apply even when storing them fails; the reason is then
    // returned to the dialog.
    const std::optional<std::string> why = settings_.Write(bindings.ChangesFrom(bindings_));
    PutInForce(bindings);
    if (why) {
        return QString::fromStdString(*why);
    }
    return std::nullopt;
}

void PlayerMenu::PutInForce(const KeyBindings& bindings) {
    bindings_ = bindings;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const auto& keys = bindings_.KeysFor(kCommands.at(i).keys);
        shortcuts_.at(i)->setShortcuts(QList<QKeySequence>(keys.begin(), keys.end()));
    }
    // Text after the tab appears in the menu's shortcut column, so the key is shown without being
    // registered as a shortcut. front() needs at least one key bound to the marks.
    marks_->setText(QStringLiteral("Colour marks\t") +
                    KeyText(bindings_.KeysFor(KeyCommand::ColourMarks).front()));
}

} // namespace hexhive
