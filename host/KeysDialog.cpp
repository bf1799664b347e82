/*
 * Shows the bindings as a table and changes them one command at a time. BeginChange sets a filter
 * on the whole application, eventFilter catches the next real key, and Take tests it against the
 * selected command. Take and RestoreDefaults both end in Apply, which stores the new set, tells
 * the owner through changed_, fills the table again and reports the outcome. The first
 * kKeyCommands rows stand in the order of KeyCommand, so a row number is also a command.
 */
#include "host/KeysDialog.h"

#include "host/SpokenLine.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace hexhive {

namespace {

constexpr int kFixedRows = 3;

QString KeysOf(const KeyBindings& bindings, KeyCommand command) {
    QStringList keys;
    for (const QKeyCombination key : bindings.KeysFor(command)) {
        keys << KeyText(key);
    }
    return keys.join(QStringLiteral(", "));
}

} // namespace

// `changed` must hold a function, as Apply calls it without a test. The table is filled before its
// first row is selected, so there is a command to change from the start.
KeysDialog::KeysDialog(KeyBindings bindings, Changed changed, QWidget* parent)
    : QDialog(parent), bindings_(std::move(bindings)), changed_(std::move(changed)) {
    setObjectName("KeyList");
    setWindowTitle(QStringLiteral("Keys"));
    table_ = new QTableWidget(kKeyCommands + kFixedRows, 2, this);
    table_->setObjectName("KeyTable");
    table_->setAccessibleName(QStringLiteral("Keys"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons, as in every dialog.
    table_->setTabKeyNavigation(false);
    table_->setAccessibleDescription(
        QStringLiteral("Up and Down choose a command. Alt+C changes its key, Alt+R restores "
                       "the defaults, Tab goes to the buttons, Escape closes."));
    status_ = new SpokenLine(QStringLiteral("Choose a command and press Change key."), this);
    change_ = new QPushButton(QStringLiteral("&Change key"), this);
    change_->setAccessibleDescription(QStringLiteral("Alt+C"));
    auto* restore = new QPushButton(QStringLiteral("&Restore defaults"), this);
    restore->setAccessibleDescription(QStringLiteral("Alt+R"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setAccessibleDescription(QStringLiteral("Escape"));
    buttons->addButton(change_, QDialogButtonBox::ActionRole);
    buttons->addButton(restore, QDialogButtonBox::ResetRole);
    connect(change_, &QPushButton::clicked, this, &KeysDialog::BeginChange);
    connect(restore, &QPushButton::clicked, this, &KeysDialog::RestoreDefaults);
    // Close has the reject role in Qt, so the box reports it as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    resize(520, 560);
    Fill();
    table_->selectRow(0);
    table_->setFocus();
}

// Say returns the line to use from now on, so status_ is set anew with each message; ask Status()
// again rather than holding on to an earlier pointer.
void KeysDialog::Tell(const QString& text) {
    status_ = SpokenLine::Say(status_, text);
}

// Can run again at any time: the table owns its items and deletes the old one when setItem puts
// another in its place.
void KeysDialog::Fill() {
    for (int row = 0; row < kKeyCommands; ++row) {
        const auto command = static_cast<KeyCommand>(row);
        table_->setItem(row, 0, new QTableWidgetItem(CommandLabel(command)));
        table_->setItem(row, 1, new QTableWidgetItem(KeysOf(bindings_, command)));
    }
    const std::array<std::pair<const char*, const char*>, kFixedRows> fixed{{
        {"In a window: its default button, Cancel or Close", "Enter, Escape"},
        {"In a window: the next or previous button, press it", "Tab, Shift+Tab, Space"},
        {"The menu", "Menu, Shift+F10"},
    }};
    for (int i = 0; i < kFixedRows; ++i) {
        auto* what = new QTableWidgetItem(QString::fromLatin1(fixed.at(i).first));
        auto* keys = new QTableWidgetItem(QString::fromLatin1(fixed.at(i).second));
        // These stay as every dialog of the desktop has them.
        what->setFlags(what->flags() & ~Qt::ItemIsSelectable);
        keys->setFlags(keys->flags() & ~Qt::ItemIsSelectable);
        table_->setItem(kKeyCommands + i, 0, what);
        table_->setItem(kKeyCommands + i, 1, keys);
    }
    table_->resizeColumnToContents(0);
}

// With no current row (-1), or on one of the fixed rows at the end, the first command stands in,
// so the result is a valid KeyCommand.
KeyCommand KeysDialog::SelectedCommand() const {
    const int row = table_->currentRow();
    return static_cast<KeyCommand>(row >= 0 && row < kKeyCommands ? row : 0);
}

void KeysDialog::BeginChange() {
    waitingForKey_ = true;
    Tell(QStringLiteral("Press the new key for ") + CommandLabel(SelectedCommand()).toLower() +
         QStringLiteral(", or Escape to keep the keys."));
    // Set on the application and not on the table or a button, so that the key is caught before
    // the widget in focus acts on it: Space would press a button and the arrows would move the
    // selection. Installing the same filter twice does not make it run twice.
    QApplication::instance()->installEventFilter(this);
}

bool KeysDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!waitingForKey_ || event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsModifierOnly(static_cast<Qt::Key>(key->key()))) {
        return true; // wait for the key the modifiers go with
    }
    // Waiting ends before the key is used, because Take can reach changed_, and a key pressed
    // during that call must not be taken as a binding too.
    waitingForKey_ = false;
    QApplication::instance()->removeEventFilter(this);
    // Only Escape by itself cancels; with a modifier it goes to Take like other keys. Plain Escape
    // therefore cannot be chosen here, and Drop gets it back through the defaults.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        Tell(QStringLiteral("The keys stay as they were."));
    } else {
        Take(key->keyCombination());
    }
    // The key goes no further, so the Escape that cancels a change does not close the dialog as
    // well.
    return true;
}

void KeysDialog::Take(QKeyCombination key) {
    const KeyCommand command = SelectedCommand();
    // Refusal is asked first for its text. After that, Rebind on the copy makes the same test and
    // cannot fail, so its answer is dropped. A refused key also ends the waiting; BeginChange has
    // to run again for another try.
    if (const auto refusal = bindings_.Refusal(command, key)) {
        Tell(*refusal);
        return;
    }
    KeyBindings changed = bindings_;
    (void)changed.Rebind(command, key);
    Apply(changed, CommandLabel(command) + QStringLiteral(": ") + KeyText(key));
}

void KeysDialog::RestoreDefaults() {
    Apply(KeyBindings::Defaults(), QStringLiteral("Every command has its first keys again."));
}

// The owner is told before the status is written, since the wording depends on its answer. The new
// keys stay in bindings_ even when they could not be kept.
void KeysDialog::Apply(const KeyBindings& bindings, const QString& status) {
    const int row = table_->currentRow();
    bindings_ = bindings;
    const std::optional<QString> notKept = changed_(bindings_);
    Fill();
    table_->selectRow(row);
    // Never shown as done when it is not kept.
    QString done = status;
    // The final stop goes because more text follows. With the reason "disk full", "Move west: J"
    // becomes "Move west: J: in force now, but not kept for the next start (disk full)".
    if (done.endsWith(QLatin1Char('.'))) {
        done.chop(1);
    }
    Tell(notKept ? done +
                       QStringLiteral(": in force now, but not kept for the next "
                                      "start (") +
                       *notKept + QStringLiteral(")")
                 : status);
}

} // namespace hexhive
