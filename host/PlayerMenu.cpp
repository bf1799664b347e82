#include "host/PlayerMenu.h"

#include "host/KeysDialog.h"
#include "host/StagePort.h"
#include "screens/Scene.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

namespace hexhive {

namespace {

struct Command {
    ButtonId button;
    KeyCommand keys;
    const char* text; // the button's bubble
};

constexpr std::array<Command, 7> kCommands{{
    {ButtonId::New, KeyCommand::New, "New"},
    {ButtonId::Scores, KeyCommand::Scores, "Scores"},
    {ButtonId::Options, KeyCommand::Options, "Options"},
    {ButtonId::Help, KeyCommand::Help, "Help!"},
    {ButtonId::Size, KeyCommand::Size, "Size"},
    {ButtonId::Hide, KeyCommand::Hide, "Hide"},
    {ButtonId::Exit, KeyCommand::Exit, "Exit"},
}};

const QString kColourMarksSetting = QStringLiteral("colour-marks");

} // namespace

QString KeyListText(const KeyBindings& bindings) {
    return bindings.Table() +
           QStringLiteral("\nIn a window: Enter its default button, Escape Cancel or Close,\n"
                          "Tab and Shift+Tab the next and previous button, Space presses it\n"
                          "Menu key or Shift+F10: the menu");
}

PlayerMenu::PlayerMenu(StagePort& port) : QObject(&port.widget()), port_(port) {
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
        player.addAction(action);
        menu_->addAction(action);
    }
    menu_->addSeparator();
    // M toggles the marks through the player's key handling, not as a shortcut, so
    // that the name field still takes the letter.
    marks_ = menu_->addAction(QString());
    marks_->setCheckable(true);
    connect(marks_, &QAction::triggered, this, [this](bool on) { SetColourMarks(on); });

    menu_->addAction(QStringLiteral("Keys"), this, &PlayerMenu::ShowKeys);
    PutInForce(KeyBindings::Load(QSettings()));
}

PlayerMenu::~PlayerMenu() = default;

void PlayerMenu::RestoreColourMarks() {
    // A player who needs the marks needs them at every start.
    if (QSettings().value(kColourMarksSetting, false).toBool()) {
        SetColourMarks(true);
    }
}

void PlayerMenu::SetColourMarks(bool on) {
    // The scene tells the host of the change, which keeps it (KeepColourMarks).
    port_.RunInput([on](Scene& scene) {
        if (scene.ColourMarks() != on) {
            scene.ToggleColourMarks();
        }
    });
}

void PlayerMenu::KeepColourMarks(bool on) {
    QSettings().setValue(kColourMarksSetting, on);
    marks_->setChecked(on);
}

void PlayerMenu::Popup(const QPoint& globalPosition) {
    marks_->setChecked(port_.scene().ColourMarks());
    menu_->popup(globalPosition);
    // An item marked at once: a screen reader tells the menu by its focused item.
    menu_->setActiveAction(menu_->actions().constFirst());
}

void PlayerMenu::ShowKeys() {
    auto* dialog = new KeysDialog(
        bindings_, [this](const KeyBindings& bindings) { PutInForce(bindings); }, &port_.widget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlayerMenu::PutInForce(const KeyBindings& bindings) {
    bindings_ = bindings;
    QSettings settings;
    bindings_.Save(settings);
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const auto& keys = bindings_.KeysFor(kCommands.at(i).keys);
        shortcuts_.at(i)->setShortcuts(QList<QKeySequence>(keys.begin(), keys.end()));
    }
    marks_->setText(QStringLiteral("Colour marks\t") +
                    KeyText(bindings_.KeysFor(KeyCommand::ColourMarks).front()));
}

} // namespace hexhive
