#include "host/PlayerMenu.h"

#include "host/StagePort.h"
#include "screens/Scene.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

namespace hexhive {

namespace {

struct Command {
    ButtonId button;
    const char* text; // the button's bubble
    QKeySequence shortcut;
};

// The shortcuts desktop games use for these commands.
const std::array<Command, 7>& Commands() {
    static const std::array<Command, 7> commands{{
        {ButtonId::New, "New", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {ButtonId::Scores, "Scores", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {ButtonId::Options, "Options", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {ButtonId::Help, "Help!", QKeySequence(Qt::Key_F1)},
        {ButtonId::Size, "Size", QKeySequence(Qt::Key_F11)},
        {ButtonId::Hide, "Hide", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {ButtonId::Exit, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    }};
    return commands;
}

} // namespace

QString KeyListText() {
    return QStringLiteral("Arrows: move the cursor (Up and Down walk a column)\n"
                          "Keypad 7 9 4 6 1 3: move the cursor to a neighbour\n"
                          "Space or Enter: press the cursor's cell\n"
                          "Ctrl+N New, Ctrl+H Scores, Ctrl+P Options, F1 Help!\n"
                          "F11 Size, Ctrl+M Hide, Ctrl+Q Exit\n"
                          "In a window: Enter its default button, Escape Cancel or Close,\n"
                          "Tab and Shift+Tab the next and previous button, Space presses it\n"
                          "M: colour marks on or off\n"
                          "Menu key or Shift+F10: this menu");
}

PlayerMenu::PlayerMenu(StagePort& port) : QObject(&port.widget()), port_(port) {
    QWidget& player = port.widget();
    menu_ = new QMenu(&player);
    menu_->setObjectName("PlayerMenu");
    for (const Command& command : Commands()) {
        auto* action = new QAction(QString::fromLatin1(command.text), &player);
        action->setShortcut(command.shortcut);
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
    marks_ = menu_->addAction(QStringLiteral("Colour marks\tM"));
    marks_->setCheckable(true);
    connect(marks_, &QAction::triggered, this, [this](bool on) {
        port_.RunInput([on](Scene& scene) {
            if (scene.ColourMarks() != on) {
                scene.ToggleColourMarks();
            }
        });
    });
    menu_->addAction(QStringLiteral("Keys"), this, &PlayerMenu::ShowKeys);
}

PlayerMenu::~PlayerMenu() = default;

void PlayerMenu::Popup(const QPoint& globalPosition) {
    marks_->setChecked(port_.scene().ColourMarks());
    menu_->popup(globalPosition);
}

void PlayerMenu::ShowKeys() {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Keys"), KeyListText(),
                                QMessageBox::Close, &port_.widget());
    box->setObjectName("KeyList");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setEscapeButton(QMessageBox::Close);
    box->open();
}

} // namespace hexhive
