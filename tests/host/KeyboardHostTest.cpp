// The keyboard and the context menu on the real main window, offscreen: the key
// table, keys and shortcuts reaching the scene, the menu's items, and the stage's
// accessibility tree as Qt's own API reports it.

#include "ScoreWork.h"

#include "host/KeyMap.h"
#include "host/KeysDialog.h"
#include "host/MoviePlayer.h"
#include "host/NameField.h"
#include "host/PlayerMenu.h"
#include "host/SpokenLine.h"
#include "host/StageAccessible.h"
#include "host/StageContent.h"
#include "host/TForm1.h"

#include "OwnSettings.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../scores/Unprivileged.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <vector>

namespace hexhive::test {
namespace {

// Runs each row of one table through MapKey with the default bindings and compares the KeyAction
// that comes back. The action is a variant, so a cursor step, a key for the scene and a command
// share one column, and std::monostate stands for a key that does nothing.
TEST(KeyMap, KeypadArrowsAndCommandKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool window; // a window is open over the board
        KeyAction action;
    };
    // Qt sets KeypadModifier on keys from the number pad, and with Num Lock off it reports them as
    // Home, PageUp and so on. The flag is what tells the two 4 keys apart: with it Key_4 is a step
    // west, without it the key maps to nothing.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The third column can change the result for the same key. Keypad Enter gives SceneKey::Space
    // on the board, where it presses the cell, and SceneKey::Enter once a window is open; Space
    // and Escape give the same action in both places.
    const std::vector<Case> cases{
        // The keypad with Num Lock on, then off.
        {Qt::Key_4, pad, false, CursorStep::West},
        {Qt::Key_6, pad, false, CursorStep::East},
        {Qt::Key_7, pad, false, CursorStep::NorthWest},
        {Qt::Key_9, pad, false, CursorStep::NorthEast},
        {Qt::Key_1, pad, false, CursorStep::SouthWest},
        {Qt::Key_3, pad, false, CursorStep::SouthEast},
        {Qt::Key_8, pad, false, CursorStep::Up},
        {Qt::Key_2, pad, false, CursorStep::Down},
        {Qt::Key_Left, pad, false, CursorStep::West},
        {Qt::Key_Right, pad, false, CursorStep::East},
        {Qt::Key_Home, pad, false, CursorStep::NorthWest},
        {Qt::Key_PageUp, pad, false, CursorStep::NorthEast},
        {Qt::Key_End, pad, false, CursorStep::SouthWest},
        {Qt::Key_PageDown, pad, false, CursorStep::SouthEast},
        {Qt::Key_Enter, pad, false, SceneKey::Space},
        {Qt::Key_Enter, pad, true, SceneKey::Enter},
        // The arrows.
        {Qt::Key_Left, {}, false, CursorStep::West},
        {Qt::Key_Right, {}, false, CursorStep::East},
        {Qt::Key_Up, {}, false, CursorStep::Up},
        {Qt::Key_Down, {}, false, CursorStep::Down},
        // The second set of directions, on the letters beside each other.
        {Qt::Key_Q, {}, false, CursorStep::NorthWest},
        {Qt::Key_W, {}, false, CursorStep::NorthEast},
        {Qt::Key_A, {}, false, CursorStep::West},
        {Qt::Key_D, {}, false, CursorStep::East},
        {Qt::Key_Z, {}, false, CursorStep::SouthWest},
        {Qt::Key_X, {}, false, CursorStep::SouthEast},
        {Qt::Key_Q, Qt::ShiftModifier, false, std::monostate{}},
        // The digits of the main rows are no cursor keys.
        {Qt::Key_4, {}, false, std::monostate{}},
        // On the board Space and Enter press the cell and Escape lets go; in a
        // window they are its own keys.
        {Qt::Key_Space, {}, false, SceneKey::Space},
        {Qt::Key_Return, {}, false, SceneKey::Space},
        {Qt::Key_Escape, {}, false, SceneKey::Escape},
        {Qt::Key_Space, {}, true, SceneKey::Space},
        {Qt::Key_Return, {}, true, SceneKey::Enter},
        {Qt::Key_Escape, {}, true, SceneKey::Escape},
        {Qt::Key_Tab, {}, true, SceneKey::Tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, true, SceneKey::BackTab},
        {Qt::Key_M, {}, false, ToggleMarks{}},
        {Qt::Key_M, Qt::ControlModifier, false, std::monostate{}}, // Hide, a menu shortcut
        {Qt::Key_Menu, {}, false, OpenMenu{}},
        {Qt::Key_F10, Qt::ShiftModifier, true, OpenMenu{}},
        {Qt::Key_F10, {}, false, std::monostate{}},
        {Qt::Key_Left, Qt::ControlModifier, false, std::monostate{}},
    };
    const KeyBindings defaults = KeyBindings::Defaults();
    for (const Case& c : cases) {
        // The loop goes on after a mismatch, so one run shows every broken row. The key is printed
        // in hexadecimal, the form in which Qt's own headers write the Qt::Key values, so the row
        // can be found again.
        EXPECT_EQ(MapKey(c.key, c.modifiers, defaults, c.window), c.action)
            << std::hex << c.key << " " << c.modifiers << " window " << c.window;
    }
}

// First come the changes that must be refused, then the ones that must succeed, on the same
// bindings object. The order matters: the comparison with the defaults in between holds only while
// nothing has been rebound yet.
TEST(KeyBindings, ARemappedKeyIsTheCommandsOnlyKeyAndNeverShared) {
    KeyBindings bindings = KeyBindings::Defaults();
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { return QKeyCombination(m, k); };
    struct Refused {
        KeyCommand command;
        QKeyCombination key;
    };
    // Each row is refused for a different reason, named beside it. Refusal gives the reason
    // without changing anything and Rebind must agree with it by returning false, so a dialog can
    // explain exactly what Rebind would turn down.
    for (const Refused& r : std::vector<Refused>{
             {KeyCommand::Press, key(Qt::Key_Q)},                        // north-west's
             {KeyCommand::East, key(Qt::Key_Tab)},                       // a window's
             {KeyCommand::West, key(Qt::Key_Shift)},                     // no key by itself
             {KeyCommand::New, key(Qt::Key_N)},                          // it would type
             {KeyCommand::Drop, key(Qt::Key_B, Qt::ControlModifier)},    // the board's take none
             {KeyCommand::Exit, key(Qt::Key_N, Qt::ControlModifier)}}) { // New's
        EXPECT_TRUE(bindings.Refusal(r.command, r.key).has_value())
            << CommandLabel(r.command).toStdString();
        EXPECT_FALSE(bindings.Rebind(r.command, r.key));
    }
    // Six refused changes later the bindings still equal the defaults: a refusal leaves no
    // half-made change behind, such as an old key already taken away from its command.
    EXPECT_EQ(bindings, KeyBindings::Defaults());

    // ASSERT rather than EXPECT, since the lookups below mean nothing if a change was not taken.
    // Drop is a board command and gets a plain key, while Exit is a menu command and gets one with
    // a modifier, the two forms the refusals above leave open.
    ASSERT_TRUE(bindings.Rebind(KeyCommand::Drop, key(Qt::Key_Backspace)));
    ASSERT_TRUE(bindings.Rebind(KeyCommand::Exit, key(Qt::Key_F4, Qt::AltModifier)));
    ASSERT_TRUE(bindings.Rebind(KeyCommand::NorthWest, key(Qt::Key_U)));
    EXPECT_EQ(bindings.CommandFor(key(Qt::Key_Backspace)), KeyCommand::Drop);
    // A new key replaces the whole default set of a command. Escape no longer finds Drop, and for
    // north-west the keypad's 7 goes along with Q although only U was assigned.
    EXPECT_EQ(bindings.CommandFor(key(Qt::Key_Escape)), std::nullopt);
    EXPECT_EQ(bindings.CommandFor(key(Qt::Key_7, Qt::KeypadModifier)), std::nullopt);
    // Q is free again, so another command may take it.
    EXPECT_TRUE(bindings.Rebind(KeyCommand::Press, key(Qt::Key_Q)));
    EXPECT_TRUE(bindings.Table().contains(QStringLiteral("Move north-west: U")));
    EXPECT_TRUE(bindings.Table().contains(QStringLiteral("Let go of the ball: Backspace")));
    // Escape on the board now does nothing; in a window it is still its Cancel.
    EXPECT_EQ(MapKey(Qt::Key_Escape, {}, bindings, false), KeyAction{std::monostate{}});
    // The keys of an open window do not follow the player's bindings. If they did, giving Drop
    // another key would leave the player without Escape to cancel a window.
    EXPECT_EQ(MapKey(Qt::Key_Escape, {}, bindings, true), KeyAction{SceneKey::Escape});
}

// Writes one good change and three unusable entries through one PlayerSettings, then loads them
// through a second one, so what is compared has passed through the file. An unusable entry must
// cost only its own command its change: east keeps L while the other three fall back to their
// defaults.
TEST(KeyBindings, KeptInTheSettingsAndBadEntriesFallBackToDefaults) {
    // The process id in the name keeps test runs that go on at the same time from sharing a file.
    // Ids are reused, so a file left by an earlier run is removed before the first write.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("hexhive-keys-test-" + std::to_string(getpid()) + ".conf");
    std::filesystem::remove(file);
    KeyBindings changed = KeyBindings::Defaults();
    ASSERT_TRUE(changed.Rebind(KeyCommand::East, QKeyCombination(Qt::Key_L)));
    {
        PlayerSettings settings(file, nullptr);
        // ChangesFrom supplies the entries for what differs from the defaults, here east on L. The
        // bad entries are added to the same list by hand, because Rebind would refuse to produce
        // them.
        auto changes = changed.ChangesFrom(KeyBindings::Defaults());
        changes.emplace_back("keys/west", "no such key+++");
        // Two entries that claim one key: neither gets it.
        changes.emplace_back("keys/north-west", "K");
        changes.emplace_back("keys/south-west", "K");
        ASSERT_EQ(settings.Write(changes), std::nullopt);
    }
    PlayerSettings settings(file, nullptr);
    // Load reports the entries it could not use by name alone, without their values. Both
    // claimants of K are listed, not just the later one, so the outcome does not depend on which
    // entry is read first.
    std::vector<std::string> unused;
    const KeyBindings loaded = KeyBindings::Load(settings, &unused);
    EXPECT_EQ(loaded.KeysFor(KeyCommand::East), changed.KeysFor(KeyCommand::East));
    EXPECT_EQ(loaded.KeysFor(KeyCommand::West), KeyBindings::Defaults().KeysFor(KeyCommand::West));
    EXPECT_EQ(loaded.KeysFor(KeyCommand::NorthWest),
              KeyBindings::Defaults().KeysFor(KeyCommand::NorthWest));
    EXPECT_EQ(loaded.KeysFor(KeyCommand::SouthWest),
              KeyBindings::Defaults().KeysFor(KeyCommand::SouthWest));
    // Sorted so that the comparison does not depend on the order in which Load comes across the
    // entries.
    std::sort(unused.begin(), unused.end());
    EXPECT_EQ(unused,
              (std::vector<std::string>{"keys/north-west", "keys/south-west", "keys/west"}));
    std::filesystem::remove(file);
}

// Runs the real TForm1 for each test, in an empty working folder and with no settings file, so
// that every test begins with default keys, marks off and the help window open. Tests send keys
// through Key, change the scene through the player's RunInput and read the outcome from scene().
class KeyboardHost : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the form is made, which starts with whatever the settings hold.
        // Otherwise keys or colour marks saved by an earlier test would decide how this one
        // begins.
        std::filesystem::remove(PlayerSettings::DefaultPath());
        folder_ = std::filesystem::temp_directory_path() /
                  ("hexhive-keys-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        // The game keeps table.dat in the current folder, so the switch has to happen before the
        // form exists. The previous folder is remembered because TearDown must return to it.
        std::filesystem::current_path(folder_);
        form_ = std::make_unique<TForm1>();
        form_->show();
        // Qt reports a focus widget only for an active window. Without this call
        // QApplication::focusWidget() could be null and the checks on where the keys go would
        // fail; processEvents then delivers the events that showing and focusing have queued.
        QApplication::setActiveWindow(form_.get());
        player().setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The form goes first, while the working folder still exists, so anything it does on its
        // way out happens there. The process then leaves the folder before it is deleted;
        // otherwise the next test would start from a current path that no longer exists.
        form_.reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    MoviePlayer& player() { return *form_->Player(); }
    // Read-only on purpose: tests change the scene through RunInput, with keys or through the
    // accessibility interfaces, as the host does. The reference belongs to the present form and
    // must not be held once form_ is replaced.
    const Scene& scene() { return player().scene(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes where a real one would, to the widget with the focus, so a test also
        // notices when the focus is in the wrong place. Only when nothing has the focus does the
        // player get it directly.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &player();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    std::filesystem::path folder_, previous_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(KeyboardHost, KeysMoveTheCursorAndPressItsCell) {
    Key(Qt::Key_Return); // Play: the help window goes
    ASSERT_FALSE(scene().Windows().AnyOpen());
    EXPECT_TRUE(scene().KeyboardInUse());
    // The cursor starts on cell 0, the centre. Keypad 9 steps north-east to cell 6, and Down from
    // there leads back to 0, so the two checks follow a round trip.
    Key(Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(scene().CursorCell(), 6);
    Key(Qt::Key_Down);
    EXPECT_EQ(scene().CursorCell(), 0);
    Key(Qt::Key_Tab); // no window: Tab stays with the game and moves nothing
    EXPECT_EQ(QApplication::focusWidget(), &player());
    // The mark has two views, the scene's state and the tick in the menu. The key changes the
    // scene, and the menu's action has to follow without having been triggered itself.
    Key(Qt::Key_M);
    EXPECT_TRUE(scene().ColourMarks());
    EXPECT_TRUE(player().Menu()->MarksAction()->isChecked());
}

TEST_F(KeyboardHost, ShortcutsActAsTheTopBarButtons) {
    // The help window is still open here, so the shortcuts have to work over a window too. Each of
    // the next ones is pressed with the previous window still up.
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(scene().Windows().IsOpen<OptionsWindow>());
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(scene().Windows().IsOpen<ScoreTableWindow>());
    Key(Qt::Key_F1);
    EXPECT_TRUE(scene().Windows().IsOpen<HelpWindow>());
    Key(Qt::Key_F1);
    // A second F1 closes the help again. AnyOpen also covers the options and the score table
    // opened before it, so the check fails if either was left standing behind the later window.
    EXPECT_FALSE(scene().Windows().AnyOpen());
    Key(Qt::Key_F11);
    EXPECT_TRUE(form_->IsSmall());
    Key(Qt::Key_F11);
    EXPECT_FALSE(form_->IsSmall());
    Key(Qt::Key_Q, Qt::ControlModifier); // the exit window, not the end of the program
    EXPECT_TRUE(scene().Windows().IsOpen<ExitWindow>());
    EXPECT_TRUE(form_->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(scene().Windows().AnyOpen());
    // New deals a fresh board. Not the score of "0": the deal may already form a
    // shape that clears for points.
    const auto standing = [this] {
        std::vector<int> cells;
        // Collects the cells in rising order, so two boards can be compared as plain vectors. Only
        // the places count, not the colours.
        for (int k = 0; k < NumCells; ++k) {
            if (scene().Board().cell(k).isBall) {
                cells.push_back(k);
            }
        }
        return cells;
    };
    const std::vector<int> before = standing();
    Key(Qt::Key_N, Qt::ControlModifier);
    // There are about 90 billion ways to place ten balls on 61 cells, so two random deals that
    // agree in every place are not a practical concern, and a difference shows that a new deal was
    // made.
    EXPECT_NE(standing(), before);
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(form_->isMinimized());
}

TEST_F(KeyboardHost, KeysChangedInTheKeyTableActAtOnceAndAtTheNextStart) {
    player().Menu()->ShowKeys();
    QApplication::processEvents();
    // The dialog is found by type and object name among the player's children, so "KeyList" and
    // "KeyTable" are names the tests depend on. Renaming either breaks the lookups.
    auto* dialog = player().findChild<KeysDialog*>("KeyList");
    ASSERT_NE(dialog, nullptr);
    auto* table = dialog->findChild<QTableWidget*>("KeyTable");
    // Tab leaves the table for the buttons.
    EXPECT_FALSE(table->tabKeyNavigation());
    const auto change = [&](KeyCommand command, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The enum value serves as the row number, so the table's rows must stand in the order of
        // KeyCommand. BeginChange then makes the next key pressed in the table the new key for the
        // selected row.
        table->selectRow(static_cast<int>(command));
        dialog->BeginChange();
        QTest::keyClick(table, key, modifiers);
        QApplication::processEvents();
    };
    // The prompt, then the refusal: each a new notification that shows with its words.
    table->selectRow(static_cast<int>(KeyCommand::East));
    dialog->BeginChange();
    // Kept so that it can be compared after the refusal. Status() must then return another label
    // with an interface of its own: a screen reader may still be reading the prompt, and changing
    // the words of one shared label would alter them under it.
    QAccessibleInterface* prompt = QAccessible::queryAccessibleInterface(dialog->Status());
    EXPECT_EQ(prompt->role(), QAccessible::Notification);
    EXPECT_TRUE(prompt->text(QAccessible::Name).startsWith("Press the new key for move east"));
    QTest::keyClick(table, Qt::Key_Q); // north-west's
    QApplication::processEvents();
    QAccessibleInterface* refusal = QAccessible::queryAccessibleInterface(dialog->Status());
    EXPECT_NE(refusal, prompt);
    EXPECT_EQ(refusal->role(), QAccessible::Notification);
    EXPECT_TRUE(refusal->text(QAccessible::Name).contains("already the key for move north-west"))
        << refusal->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(dialog->Status()->isVisible());
    change(KeyCommand::East, Qt::Key_L);
    change(KeyCommand::Exit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(table->item(static_cast<int>(KeyCommand::East), 1)->text(), "L");
    dialog->close();
    // With the dialog closed the main window has to be made active again, or the keys that follow
    // might find no focus in it.
    QApplication::setActiveWindow(form_.get());

    Key(Qt::Key_Return); // Play
    Key(Qt::Key_L);
    // The expected cell is looked up as the eastern neighbour of cell 0 instead of being written
    // as a number, so the check follows the board's own table.
    EXPECT_EQ(scene().CursorCell(), NearTable()[0][East]);
    Key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(scene().Windows().IsOpen<ExitWindow>());
    Key(Qt::Key_Escape);
    Key(Qt::Key_M);
    ASSERT_TRUE(scene().ColourMarks());

    // The next start keeps the keys and the marks.
    form_ = std::make_unique<TForm1>();
    // The assignment above builds the new form before it destroys the old one. Anything the old
    // form saved only on its way out would come too late for the new one's constructor, so changes
    // have to be written when they are made.
    form_->show();
    QApplication::setActiveWindow(form_.get());
    player().setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(scene().ColourMarks());
    Key(Qt::Key_Return);
    Key(Qt::Key_L);
    EXPECT_EQ(scene().CursorCell(), NearTable()[0][East]);
    Key(Qt::Key_Right); // East's old key does nothing now
    EXPECT_EQ(scene().CursorCell(), NearTable()[0][East]);

    player().Menu()->ShowKeys();
    QApplication::processEvents();
    // Looked up anew, because the dialog used earlier belonged to the first form's player and went
    // with it.
    player().findChild<KeysDialog*>("KeyList")->RestoreDefaults();
    EXPECT_EQ(player().Menu()->Bindings(), KeyBindings::Defaults());
}

TEST_F(KeyboardHost, TheMenuHoldsTheCommandsTheMarksAndTheKeyList) {
    QMenu* menu = player().Menu()->Menu();
    std::vector<std::pair<QString, QString>> items;
    for (QAction* action : menu->actions()) {
        // Separators carry no command, so they are left out and the list below holds just the
        // entries a player can choose, in menu order.
        if (!action->isSeparator()) {
            items.emplace_back(action->text(), action->shortcut().toString());
        }
    }
    // In Qt the part of an action's text after a tab is shown in the shortcut column without
    // registering a shortcut. That is why the marks entry shows M but has an empty shortcut: M is
    // a board key handled by the key map, and as a real shortcut it would be taken away from
    // someone typing a name.
    const std::vector<std::pair<QString, QString>> expected{
        {"New", "Ctrl+N"},  {"Scores", "Ctrl+H"},    {"Options", "Ctrl+P"},
        {"Help!", "F1"},    {"Size", "F11"},         {"Hide", "Ctrl+M"},
        {"Exit", "Ctrl+Q"}, {"Colour marks\tM", ""}, {"Keys", ""}};
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(player().Menu()->MarksAction()->isChecked());

    // Triggered twice, once for each direction, which also leaves the marks off for the rest of
    // the test.
    player().Menu()->MarksAction()->trigger();
    EXPECT_TRUE(scene().ColourMarks());
    player().Menu()->MarksAction()->trigger();
    EXPECT_FALSE(scene().ColourMarks());

    Key(Qt::Key_F10, Qt::ShiftModifier);
    // This line is reached only if opening the menu returns at once. A menu run with exec() would
    // wait inside Key for a choice that nobody makes.
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    player().Menu()->ShowKeys();
    QApplication::processEvents();
    auto* list = player().findChild<QWidget*>("KeyList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(KeyListText(KeyBindings::Defaults()).contains("Exit: Ctrl+Q"));
    list->close();
}

// The name field is a real QLineEdit over the drawn stage, while Ok is drawn by the player and
// exists only in the scene. Focus therefore lives in two places, Qt's focus widget and the scene's
// Focus(), and moving with Tab has to keep both in step.
TEST_F(KeyboardHost, TheNameFieldKeepsItsKeysAndEnterSaves) {
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(12); });
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "Ann M");
    EXPECT_EQ(field->text(), "Ann M");
    EXPECT_FALSE(scene().ColourMarks()); // M went into the name
    Key(Qt::Key_Tab);                    // to Ok: the keys leave the field
    EXPECT_EQ(scene().Focus(), FocusStop(ButtonId::ScoreSaveOk));
    EXPECT_EQ(QApplication::focusWidget(), &player());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field);
    Key(Qt::Key_Return);
    // The checks below need the score work to be finished: only then must the window be gone and
    // table.dat written to the working folder. Checking straight after the key would race with
    // that work.
    ASSERT_TRUE(SettleScoreWork(*form_));
    EXPECT_FALSE(scene().Windows().AnyOpen());
    EXPECT_TRUE(std::filesystem::exists(folder_ / "table.dat"));
}

TEST_F(KeyboardHost, KeysMeantForTheBoardNeverReachTheNameField) {
    // An hour cannot pass during the test, so the field stays in its settling time for as long as
    // needed, without sleeping. The setting is shared by all name fields, so it has to return to
    // zero, the value main chose, before later tests type.
    NameField::SetSettleTime(std::chrono::hours(1));
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(12); });
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_NE(field, nullptr);
    // The field may already offer a name, so the checks compare with its text at the start and not
    // with an empty string.
    const QString offered = field->text();
    // Still arriving from the game's last moves as the window appears.
    QTest::keyClick(field, Qt::Key_Space);
    QTest::keyClick(field, Qt::Key_9);
    EXPECT_EQ(field->text(), offered);

    NameField::SetSettleTime(std::chrono::milliseconds(0));
    // Even with no settling time left, a keypad digit is refused, because on the board it moves
    // the cursor.
    QTest::keyClick(field, Qt::Key_7, Qt::KeypadModifier);
    // The last argument marks the event as an auto-repeat: a letter key that was already down when
    // the window appeared. QTest::keyClick would make a fresh press, so the event is built and
    // sent by hand.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(field, &held);
    EXPECT_EQ(field->text(), offered);
    QTest::keyClick(field, Qt::Key_B); // a key pressed anew is the player's typing
    EXPECT_EQ(field->text(), offered + "b");
    // The same repeat counts once a key has been pressed anew in the field, so holding a letter
    // down works as in any text field. The text grows from the offered name plus b to the offered
    // name plus ba.
    QApplication::sendEvent(field, &held);
    EXPECT_EQ(field->text(), offered + "ba");
}

TEST_F(KeyboardHost, ClicksOnTheSaveWindowLeaveTheKeysWithTheNameFieldUntilItGoes) {
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(12); });
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_NE(field, nullptr);
    // The point is given in stage coordinates and mapped to the widget's pixels, so the click
    // lands on the same part of the drawing whatever size the player has.
    const QPointF onYourScore = StagePainter::StageToTarget(player().rect()).map(QPointF(345, 234));
    QTest::mouseClick(&player(), Qt::LeftButton, {}, onYourScore.toPoint());
    ASSERT_TRUE(scene().Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), "Bo");
    EXPECT_EQ(field->text(), "Bo");

    // Ok clicked: the window goes, and the keys are the board's again.
    const auto buttons = scene().ActiveButtons();
    // The Ok button is found by its id among those the scene has active, so the test does not
    // depend on where the window places it. The ASSERT below guards the dereference in case it is
    // missing.
    const auto ok = std::find_if(buttons.begin(), buttons.end(), [](const Button& button) {
        return button.id == ButtonId::ScoreSaveOk;
    });
    ASSERT_NE(ok, buttons.end());
    // std::get throws if the button's area has another shape, which makes the test fail instead of
    // clicking at a meaningless point.
    const auto& okArea = std::get<FlatHexagon>(ok->area);
    const QPointF onOk =
        StagePainter::StageToTarget(player().rect()).map(QPointF(okArea.centre.x, okArea.centre.y));
    QTest::mouseClick(&player(), Qt::LeftButton, {}, onOk.toPoint());
    ASSERT_TRUE(SettleScoreWork(*form_));
    ASSERT_FALSE(scene().Windows().AnyOpen());
    // Remembered instead of assumed, since only the change matters: if the keys had stayed with
    // the vanished field, Right would leave the cursor where it is.
    const int cursor = scene().CursorCell();
    Key(Qt::Key_Right);
    EXPECT_NE(scene().CursorCell(), cursor);
}

// The accessibility tree, read through Qt's own interfaces.
class AccessibleStage : public KeyboardHost {
  protected:
    // Qt keeps one interface for each object and returns the same pointer every time, so tests may
    // compare pointers. The interfaces are not the caller's to delete.
    QAccessibleInterface* Stage() { return QAccessible::queryAccessibleInterface(&player()); }
    // Looks at direct children only and returns the first match, or null if there is none, so
    // callers check the result before using it. It asks the tree anew on each call and therefore
    // sees a window that has just opened or a label that has just changed.
    QAccessibleInterface* ChildNamed(QAccessibleInterface* parent, const QString& name) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(QAccessible::Name) == name) {
                return parent->child(i);
            }
        }
        return nullptr;
    }
    QAccessibleInterface* ChildWithRole(QAccessibleInterface* parent, QAccessible::Role role) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->role() == role) {
                return parent->child(i);
            }
        }
        return nullptr;
    }
};

TEST_F(AccessibleStage, TheWindowAndTheTopBar) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), "HexHive");
    EXPECT_EQ(window->role(), QAccessible::Window);
    ASSERT_NE(Stage(), nullptr);
    EXPECT_EQ(Stage()->parent()->object(), form_.get());

    struct Expected {
        const char* name;
        const char* bubble;
    };
    const Expected buttons[] = {{"New game", "New"},     {"Score table", "Scores"},
                                {"Options", "Options"},  {"Help", "Help!"},
                                {"Window size", "Size"}, {"Minimise", "Hide"},
                                {"Exit", "Exit"}};
    // The first seven children are the top bar in its drawn order. Parent and index are checked in
    // both directions, because a screen reader moves from a child to its siblings through
    // indexOfChild, and a mismatch would lose its place.
    for (int i = 0; i < 7; ++i) {
        QAccessibleInterface* button = Stage()->child(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), buttons[i].name);
        EXPECT_EQ(button->text(QAccessible::Description), buttons[i].bubble);
        EXPECT_EQ(button->parent(), Stage());
        EXPECT_EQ(Stage()->indexOfChild(button), i);
        // An accessible rect is in screen coordinates, which is why it is compared with the frame
        // of the top-level window and not with the player's own rect.
        EXPECT_TRUE(form_->frameGeometry().contains(button->rect().center())) << buttons[i].name;
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_EQ(button->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Pressing Options through the interface opens the options window.
    Stage()->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(scene().Windows().IsOpen<OptionsWindow>());
}

TEST_F(AccessibleStage, TheOpenWindowIsADialogWithItsTextsAndButtons) {
    QAccessibleInterface* dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(dialog, nullptr); // the help window at start
    EXPECT_EQ(dialog->text(QAccessible::Name), "Help");
    ASSERT_NE(ChildNamed(dialog, "Play"), nullptr);
    EXPECT_TRUE(ChildNamed(dialog, "Play")->state().defaultButton);
    EXPECT_EQ(ChildNamed(dialog, "HexHive is a new puzzle game.")->role(), QAccessible::StaticText);

    player().RunInput([](Scene& scene) { scene.ShowExitWnd(); });
    dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Exit");
    std::vector<std::pair<QAccessible::Role, QString>> children;
    // Collected in child order, because that is the order a screen reader walks through: the
    // question first, then the buttons.
    for (int i = 0; i < dialog->childCount(); ++i) {
        children.emplace_back(dialog->child(i)->role(), dialog->child(i)->text(QAccessible::Name));
    }
    const std::vector<std::pair<QAccessible::Role, QString>> expected{
        {QAccessible::StaticText, "Do you really want to quit?"},
        {QAccessible::Button, "Ok"},
        {QAccessible::Button, "Cancel"}};
    EXPECT_EQ(children, expected);
    Key(Qt::Key_Tab);
    EXPECT_TRUE(ChildNamed(dialog, "Cancel")->state().focused);
    EXPECT_EQ(Stage()->focusChild(), ChildNamed(dialog, "Cancel"));
    ChildNamed(dialog, "Cancel")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(scene().Windows().AnyOpen());
    EXPECT_EQ(ChildWithRole(Stage(), QAccessible::Dialog), nullptr);
    // The pointer is still held after the window has closed, as a screen reader might hold it. The
    // object has to answer isValid() with false; merely vanishing from the stage is not enough.
    EXPECT_FALSE(dialog->isValid());

    // The options lines are buttons named by their texts.
    player().RunInput([](Scene& scene) { scene.ShowOptionsWnd(); });
    dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(ChildNamed(dialog, "Level Novice"), nullptr);
    ChildNamed(dialog, "Level Novice")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // The press changes the line in place: the dialog fetched before it is still the right one,
    // and the same line now carries the name of the next level.
    EXPECT_NE(ChildNamed(dialog, "Level Expert"), nullptr);
}

TEST_F(AccessibleStage, TheBoardIsAListOf61CellsNamedByRowAndPlace) {
    Key(Qt::Key_Return); // Play
    QAccessibleInterface* board = ChildWithRole(Stage(), QAccessible::List);
    ASSERT_NE(board, nullptr);
    // The rows hold 5, 6, 7, 8, 9, 8, 7, 6 and 5 cells, 61 in all.
    ASSERT_EQ(board->childCount(), 61);
    // No table: rows of five to nine cells have no columns a player could follow.
    EXPECT_EQ(board->tableInterface(), nullptr);
    // Read in rows from the top, each from the west: A1 first, the centre E5, I5 last.
    EXPECT_TRUE(board->child(0)->text(QAccessible::Name).endsWith(", A1"));
    EXPECT_TRUE(board->child(60)->text(QAccessible::Name).endsWith(", I5"));
    // Children are numbered in reading order and cells by the board's own numbering, so the two
    // differ. Rows A to D take 5 + 6 + 7 + 8 = 26 children, row E starts at index 26, and its
    // fifth place, E5, is child 30, which is cell 0.
    QAccessibleInterface* centre = board->child(30);
    const Cell& c0 = scene().Board().cell(0);
    // An empty cell has no ball to ask, so kind 0 is passed for it and Ball is read only when
    // isBall is set.
    EXPECT_EQ(centre->text(QAccessible::Name),
              CellAccessibleName(c0.isBall ? c0.Ball->kind : 0, 0));
    EXPECT_TRUE(centre->text(QAccessible::Name).endsWith(", E5"));

    int balls = 0;
    for (int i = 0; i < board->childCount(); ++i) {
        const QString name = board->child(i)->text(QAccessible::Name);
        // The comparison adds 1 for a ball and 0 for an empty cell. The next check requires every
        // name to be one of the two kinds, so no cell can drop out of the count unnoticed.
        balls += name.contains(" ball, ");
        EXPECT_TRUE(name.contains(" ball, ") || name.startsWith("Empty, ")) << name.toStdString();
        EXPECT_EQ(board->child(i)->role(), QAccessible::ListItem);
    }
    EXPECT_EQ(balls, 10);

    // The cursor's cell is the focused one and follows the keys.
    EXPECT_TRUE(centre->state().focused);
    Key(Qt::Key_Right);
    EXPECT_FALSE(centre->state().focused);
    EXPECT_TRUE(board->child(31)->state().focused);
    EXPECT_EQ(Stage()->focusChild(), board->child(31));
}

TEST_F(AccessibleStage, EachOpeningOfAWindowHasObjectsOfItsOwn) {
    // Close of the score table and Publish of the next window share a number; a
    // screen reader that kept the first must not name the second by it.
    player().RunInput([](Scene& scene) { scene.ShowScoreTableWnd(); });
    QAccessibleInterface* first = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(first, nullptr);
    // The id is taken while the first window is still open, as a screen reader would remember it.
    // After the closing it must lead to nothing, not to an object of the next window.
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    player().RunInput([](Scene& scene) { scene.HideScoreTableWnd(); });
    player().RunInput([](Scene& scene) { scene.ShowOptionsWnd(); });
    QAccessibleInterface* second = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(QAccessible::uniqueId(second), firstId);
    EXPECT_EQ(QAccessible::accessibleInterface(firstId), nullptr);
    EXPECT_EQ(second->text(QAccessible::Name), "Options");
}

TEST_F(AccessibleStage, EachAnnouncementIsANotificationOfItsOwnThatKeepsItsWords) {
    // Static so that the sink below can reach it without a capture. It outlives the test body, so
    // it is cleared first in case the test is run repeatedly in one process.
    static std::vector<std::pair<QAccessible::Event, QAccessibleInterface*>> events;
    events.clear();
    SetAnnouncementSink([](QAccessibleEvent* event) {
        // Stores the interfaces themselves and not their words, because the point is what an older
        // announcement says when it is read after a newer one has come.
        events.emplace_back(event->type(), event->accessibleInterface());
    });
    Key(Qt::Key_Return); // Play
    player().RunInput([](Scene& scene) { scene.ShowOptionsWnd(); });
    Key(Qt::Key_Tab);   // from Ok round to the first line, the sound
    Key(Qt::Key_Space); // Sound Off
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space); // Level Expert
    SetAnnouncementSink(nullptr);
    std::vector<QAccessibleInterface*> shown;
    for (const auto& [type, node] : events) {
        if (type == QAccessible::ObjectShow && node->role() == QAccessible::Notification) {
            shown.push_back(node);
        }
    }
    // Read after the next has come, each still says its own words (the first
    // start's words may come first, once the window is active).
    ASSERT_GE(shown.size(), 2u);
    // Keeps the last two, the sound and the level. The ASSERT above makes sure there are two,
    // without which end() - 2 would point before the start.
    shown.erase(shown.begin(), shown.end() - 2);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0]->text(QAccessible::Name), "Sound Off");
    EXPECT_EQ(shown[1]->text(QAccessible::Name), "Level Expert");
    EXPECT_EQ(shown[0]->parent(), Stage());
    EXPECT_GE(Stage()->indexOfChild(shown[0]), 0);
    EXPECT_EQ(News(&player()), "Level Expert");

    // Older ones go in time, told as they go; the stage keeps a few.
    for (int i = 0; i < 12; ++i) {
        // The focus is still on the level line, so each Space changes the level and brings another
        // announcement.
        Key(Qt::Key_Space);
    }
    int kept = 0;
    for (int i = 0; i < Stage()->childCount(); ++i) {
        kept += Stage()->child(i)->role() == QAccessible::Notification;
    }
    EXPECT_GT(kept, 1);
    // The two announcements above and these twelve make at least 14. Fewer than 14 left shows that
    // old ones were dropped, and more than one shows that the latest does not at once push out
    // those before it.
    EXPECT_LT(kept, 14);
}

TEST_F(AccessibleStage, TheNameFieldIsAnEditableTextInItsDialog) {
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(12); });
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Kay");
    QAccessibleInterface* dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(dialog, nullptr);
    QAccessibleInterface* name = ChildWithRole(dialog, QAccessible::EditableText);
    ASSERT_NE(name, nullptr);
    // The dialog must hand out the very interface Qt has for the field. A second object for the
    // same field would let a screen reader see it twice, with focus and caret reported on one of
    // them only.
    EXPECT_EQ(name, QAccessible::queryAccessibleInterface(field));
    EXPECT_EQ(name->parent(), dialog);
    EXPECT_EQ(name->text(QAccessible::Name), "Your name");
    EXPECT_TRUE(name->state().editable);
    EXPECT_TRUE(name->state().focused);
    EXPECT_EQ(Stage()->focusChild(), name);
    ASSERT_NE(name->textInterface(), nullptr);
    EXPECT_EQ(name->textInterface()->text(0, name->textInterface()->characterCount()), "Kay");
    EXPECT_EQ(name->textInterface()->cursorPosition(), 3);
    // Works in the other direction from the check above: first the caret of the field is read
    // through the interface, then it is moved through the interface and read from the field.
    name->textInterface()->setCursorPosition(1);
    EXPECT_EQ(field->cursorPosition(), 1);
    // Edited through the interface, the window keeps what the field shows.
    ASSERT_NE(name->editableTextInterface(), nullptr);
    name->editableTextInterface()->replaceText(0, 3, QStringLiteral("Bo"));
    EXPECT_EQ(field->text(), "Bo");
    EXPECT_EQ(scene().NameFieldText(), "Bo");
}

TEST_F(AccessibleStage, AButtonStaysItselfWhileTheHostFillsTheWindow) {
    Key(Qt::Key_Return); // Play
    player().RunInput([](Scene& scene) { scene.ShowScoreTableWnd(); });
    // The table has to be settled first, so that a late result of the score work cannot change its
    // rows between the lookup of Close and the comparisons.
    ASSERT_TRUE(SettleScoreWork(*form_));
    QAccessibleInterface* dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(dialog, nullptr);
    QAccessibleInterface* close = ChildNamed(dialog, "Close");
    ASSERT_NE(close, nullptr);
    // A row arrives above the buttons: the object that was Close still is.
    player().SetVariable("HexBoard.wndScoreTableUp.stName1", "Kay");
    player().SetVariable("HexBoard.wndScoreTableUp.stScore1", "12");
    EXPECT_EQ(close->text(QAccessible::Name), "Close");
    // Compares pointers, not just names. A button identified by its position in the list would
    // turn into something else when a row is inserted before it, and the focus would seem to jump.
    EXPECT_EQ(ChildNamed(dialog, "Close"), close);
    EXPECT_EQ(Stage()->focusChild(), close);
}

TEST_F(AccessibleStage, ChangesOfScoreLevelAndFocusAreAnnounced) {
    static std::vector<std::pair<QAccessible::Event, QString>> events;
    events.clear();
    SetAnnouncementSink([](QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        // The name is copied when the event arrives, since the object may have another name or be
        // gone by the time the list is searched. An event without an interface is kept with an
        // empty name.
        events.emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
    });
    QAccessibleInterface* score = ChildNamed(Stage(), "Score: 0");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->role(), QAccessible::StaticText);
    ASSERT_NE(ChildNamed(Stage(), "Level Novice"), nullptr);

    Key(Qt::Key_Return); // Play
    Key(Qt::Key_Left);
    player().RunInput([](Scene& scene) { scene.ShowOptionsWnd(); });
    player().RunInput([](Scene& scene) {
        (void)scene.ActivateButton(ButtonId::OptionsLevel);
        (void)scene.ActivateButton(ButtonId::OptionsOk);
    });
    SetAnnouncementSink(nullptr);

    // Asks only whether such an event came, not when or how often, so additional announcements do
    // not break the test.
    const auto seen = [&](QAccessible::Event type, const QString& name) {
        return std::find(events.begin(), events.end(), std::make_pair(type, name)) != events.end();
    };
    // Left from the centre leads to cell 4. The expected name is built from the board as it stands
    // now, which is still right because no ball was moved after the key.
    const Cell& c4 = scene().Board().cell(4);
    EXPECT_TRUE(seen(QAccessible::Focus, CellAccessibleName(c4.isBall ? c4.Ball->kind : 0, 4)));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "Level Expert"));
    EXPECT_TRUE(seen(QAccessible::ValueChanged, "Level Expert"));
    EXPECT_TRUE(seen(QAccessible::DialogStart, "Options"));
}

} // namespace
} // namespace hexhive::test

namespace hexhive::test {
namespace {

// Reads the bytes unchanged, so a comparison also notices altered line ends. A file that cannot be
// opened gives an empty string, not an error.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the text is written out before the game is started on it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The player's settings as the game meets them at start and as the player
// changes them: read, never rewritten unasked, and what cannot be used is kept.
// The key table's status line in view: each new status is a line of its own, and
// the few before it stay hidden for a screen reader still reading them.
QString ShownStatus(const QWidget& dialog) {
    for (const QLabel* line : dialog.findChildren<QLabel*>("KeyStatus")) {
        // isHidden() tells whether the line itself was hidden, whereas isVisible() would also be
        // false for a line whose dialog is not on screen. With no line in view the result is an
        // empty string.
        if (!line->isHidden()) {
            return line->text();
        }
    }
    return {};
}

// Unlike KeyboardHost, this fixture does not start the game in SetUp: a test first puts the
// settings file in the state it wants and then calls Start, again if it needs a second run. The
// whole settings folder is removed before and after, since one test puts a plain file in its
// place.
class PlayerSettingsHost : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = PlayerSettings::DefaultPath();
        std::filesystem::remove_all(file_.parent_path());
        folder_ = std::filesystem::temp_directory_path() /
                  ("hexhive-settings-game-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        form_.reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        std::filesystem::remove_all(file_.parent_path());
    }
    // The game starts, with what it says on stderr of the settings.
    std::string Start() {
        // The old game is gone before the new one starts and before the capture begins, so its
        // last words are not mistaken for those of the new start.
        form_.reset();
        ::testing::internal::CaptureStderr();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QApplication::processEvents();
        std::istringstream said(::testing::internal::GetCapturedStderr());
        std::string lines;
        for (std::string line; std::getline(said, line);) {
            // Other messages, from Qt for instance, may appear on stderr as well. Keeping only
            // lines that mention settings lets tests compare the result exactly, even with an
            // empty string.
            if (line.find("settings") != std::string::npos) {
                lines += line + "\n";
            }
        }
        return lines;
    }
    MoviePlayer& player() { return *form_->Player(); }
    // Activates the button by its id inside RunInput, without a mouse position, so these tests do
    // not depend on the layout of the windows.
    void Press(ButtonId id) {
        player().RunInput([id](Scene& scene) { (void)scene.ActivateButton(id); });
    }

    std::filesystem::path file_, folder_, previous_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(PlayerSettingsHost, AFirstRunWritesNothingAndStartsWithTheFirstOptions) {
    EXPECT_EQ(Start(), "");
    EXPECT_FALSE(std::filesystem::exists(file_));
    const RootState& root = player().scene().Root();
    EXPECT_EQ(root.opLevel, 0);
    EXPECT_EQ(root.opSound, 0);
    EXPECT_EQ(root.opAutoClear, 0);
    EXPECT_FALSE(player().scene().ColourMarks());
}

TEST_F(PlayerSettingsHost, EntriesTheGameCannotUseAreNamedOnceAndKept) {
    // Mixes usable and unusable entries on purpose. East, the level and the marks can be applied;
    // zoom and fly are no entries of the game, Ctrl+Q belongs to Exit, and loud is no value for
    // the sound.
    const std::string text = "[General]\ncolour-marks=true\nzoom=3\n\n"
                             "[keys]\neast=L\nwest=Ctrl+Q\nfly=K\n\n"
                             "[options]\nlevel=master\nsound=loud\n";
    WriteText(file_, text);
    // The text alone would not reveal a rewrite with the same content, so the time of the last
    // write is compared as well.
    const auto written = std::filesystem::last_write_time(file_);
    const std::string said = Start();
    // One line naming each entry not used.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    for (const char* entry : {"zoom=3", "keys/west=Ctrl+Q", "keys/fly=K", "options/sound=loud"}) {
        EXPECT_NE(said.find(entry), std::string::npos) << entry << " in " << said;
    }
    EXPECT_EQ(said.find("keys/east"), std::string::npos) << said;
    // What could be used is in force; the file is as it was.
    EXPECT_EQ(player().Menu()->Bindings().KeysFor(KeyCommand::East),
              std::vector<QKeyCombination>{QKeyCombination(Qt::Key_L)});
    // The levels count from 0 for Novice and 1 for Expert, so master is 2. The unusable sound
    // falls back to 0, its first value.
    EXPECT_EQ(player().scene().Root().opLevel, 2);
    EXPECT_EQ(player().scene().Root().opSound, 0);
    EXPECT_TRUE(player().scene().ColourMarks());
    EXPECT_EQ(FileText(file_), text);
    EXPECT_EQ(std::filesystem::last_write_time(file_), written);

    // A change the player makes is written, and every other entry stays.
    Press(ButtonId::Options);
    Press(ButtonId::OptionsAutoClear);
    // Read without pressing Ok in the options window: the option is written as soon as its line is
    // pressed. The unusable entries must survive that write, or the game would throw away what it
    // merely does not understand.
    const std::string after = FileText(file_);
    for (const char* entry : {"zoom=3", "west=Ctrl+Q", "fly=K", "sound=loud", "east=L",
                              "level=master", "colour-marks=true", "auto-clear=off"}) {
        EXPECT_NE(after.find(entry), std::string::npos) << entry << " in " << after;
    }
}

TEST_F(PlayerSettingsHost, OptionsMarksAndKeysAreKeptForTheNextStart) {
    Start();
    Press(ButtonId::Options);
    Press(ButtonId::OptionsLevel);
    Press(ButtonId::OptionsSound);
    Press(ButtonId::OptionsOk);
    player().RunInput([](Scene& scene) { scene.ToggleColourMarks(); });
    player().Menu()->ShowKeys();
    QApplication::processEvents();
    auto* dialog = player().findChild<KeysDialog*>("KeyList");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QTableWidget*>("KeyTable")->selectRow(static_cast<int>(KeyCommand::East));
    dialog->BeginChange();
    QTest::keyClick(dialog->findChild<QTableWidget*>("KeyTable"), Qt::Key_L);
    EXPECT_EQ(ShownStatus(*dialog), "Move east: L");

    // Ends the first game, so dialog is no longer usable from here on. What the new game shows can
    // have come only from what was saved.
    Start();
    const RootState& root = player().scene().Root();
    EXPECT_EQ(root.opLevel, 1);
    EXPECT_EQ(root.opSound, 1);
    EXPECT_EQ(root.opAutoClear, 0);
    EXPECT_EQ(player().scene().stLevel(), "Level Expert");
    EXPECT_TRUE(player().scene().ColourMarks());
    EXPECT_EQ(player().Menu()->Bindings().KeysFor(KeyCommand::East),
              std::vector<QKeyCombination>{QKeyCombination(Qt::Key_L)});
}

// The settings' folder cannot be made (a file stands in its way): every change
// is in force now, and where it was made says it is not kept.
TEST_F(PlayerSettingsHost, AChangeThatCannotBeKeptSaysSoWhereItWasMade) {
    WriteText(file_.parent_path().parent_path() / "hexhive", "not a folder");
    std::filesystem::remove_all(file_.parent_path());
    // A plain file in the folder's place stops the folder from being made even for root, which
    // withdrawn permissions would not do.
    WriteText(file_.parent_path(), "not a folder");
    Start();
    ::testing::internal::CaptureStderr();
    // The capture starts after Start() because that function runs one of its own, and GoogleTest
    // allows only one capture of stderr at a time.
    player().RunInput([](Scene& scene) { scene.ToggleColourMarks(); });
    EXPECT_TRUE(player().scene().ColourMarks());
    EXPECT_FALSE(player().scene().ColourMarksKept());
    EXPECT_EQ(ColourMarksText(true, player().scene().ColourMarksKept()),
              "Colour marks: On (not kept)");

    Press(ButtonId::Options);
    Press(ButtonId::OptionsSound);
    ASSERT_NE(player().scene().Windows().Get<OptionsWindow>(), nullptr);
    // The note belongs to the line that was changed, so the player sees it while still in the
    // window. The change itself is in force: the line already says Off.
    EXPECT_EQ(player().scene().Windows().Get<OptionsWindow>()->stSound, "Sound Off (not kept)");
    Press(ButtonId::OptionsOk);

    player().Menu()->ShowKeys();
    QApplication::processEvents();
    auto* dialog = player().findChild<KeysDialog*>("KeyList");
    ASSERT_NE(dialog, nullptr);
    auto* table = dialog->findChild<QTableWidget*>("KeyTable");
    table->selectRow(static_cast<int>(KeyCommand::East));
    dialog->BeginChange();
    QTest::keyClick(table, Qt::Key_L);
    const QString status = ShownStatus(*dialog);
    EXPECT_TRUE(status.startsWith("Move east: L: in force now, but not kept"))
        << status.toStdString();
    EXPECT_EQ(player().Menu()->Bindings().KeysFor(KeyCommand::East),
              std::vector<QKeyCombination>{QKeyCombination(Qt::Key_L)});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings not kept"), std::string::npos) << said;
    // The file in the way is the player's own and must come through the failed writes untouched.
    EXPECT_EQ(FileText(file_.parent_path()), "not a folder");
}

TEST_F(PlayerSettingsHost, AnOversizedSettingsFileIsNotReadAndLeftAsItIs) {
    std::string text = "[keys]\neast=L\n";
    // The filler alone is as long as the largest file allowed, and the 14 characters before it
    // push the whole over the limit. The entry at the top is a valid one, so east keeping its
    // default shows that nothing was read, not even the beginning.
    text += std::string(PlayerSettings::kLargestFile, '#');
    WriteText(file_, text);
    const std::string said = Start();
    EXPECT_NE(said.find("not read, and left as it is"), std::string::npos) << said;
    EXPECT_EQ(player().Menu()->Bindings().KeysFor(KeyCommand::East),
              KeyBindings::Defaults().KeysFor(KeyCommand::East));
    player().RunInput([](Scene& scene) { scene.ToggleColourMarks(); });
    // A file that was not read must not be written either: saving the marks would risk losing
    // contents the game knows nothing about. The change therefore counts as not kept.
    EXPECT_FALSE(player().scene().ColourMarksKept());
    EXPECT_EQ(FileText(file_), text);
}

// Where the settings live with no XDG_CONFIG_HOME: under HOME, else the home
// folder of the user's password entry, and never at the root of the file system.
TEST(PlayerSettingsPath, WithoutHomeThePasswordEntrysOrNone) {
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(PlayerSettings::DefaultPath(), "/home/ann/.config/hexhive/hexhive.conf");
    // Each value is set but cannot serve as a home folder: empty, the root itself, and a path that
    // would depend on the current folder. All three must lead to the folder in the password entry.
    for (const char* unusable : {"", "/", "relative"}) {
        setenv("HOME", unusable, 1);
        // Asked for again in each round, because getpwuid returns a pointer to static storage that
        // a later call may overwrite.
        const passwd* entry = getpwuid(geteuid());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(PlayerSettings::DefaultPath(),
                  std::filesystem::path(entry->pw_dir) / ".config/hexhive/hexhive.conf")
            << unusable;
    }
    unsetenv("HOME");
    // A user without a password entry has no home at all.
    std::string why;
    const auto child = RunAsUser(
        64201, 64200,
        [](std::string& output) {
            // The output joins the path and the message with a bar. With no home the path is
            // empty, so the text expected below begins with the bar itself.
            output = PlayerSettings::DefaultPath().string();
            std::ostringstream said;
            PlayerSettings settings(PlayerSettings::DefaultPath(), &said);
            // Write returns a value when it fails, so has_value() means the change was refused.
            // The child reports that as exit status 0, the outcome wanted here.
            const bool refused = settings.Write({{"colour-marks", "true"}}).has_value();
            output += "|" + said.str();
            return refused ? 0 : 1;
        },
        why);
    // Restored before the skip and the last checks, so that later tests find their settings folder
    // again whichever way this one ends.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    if (!child) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(child->exitStatus, 0);
    EXPECT_EQ(child->output, "|no home folder: the player's settings are neither read nor kept\n");
    // Appending the usual folders to an empty home would give exactly this path at the root of the
    // file system.
    EXPECT_FALSE(std::filesystem::exists("/.config/hexhive"));
}

} // namespace
} // namespace hexhive::test

// The order of the steps matters. The platform is chosen and the settings are moved apart before
// QApplication and the tests can use either, and the application object outlives the widgets the
// tests create. No event loop is run here; the tests process events themselves.
int main(int argc, char** argv) {
    // The last argument replaces a value already in the environment, so the tests do not open
    // windows on the desktop of whoever runs them.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    hexhive::test::KeepSettingsApart();
    QApplication application(argc, argv);
    // The tests type the moment the field shows; one test sets the delay back.
    hexhive::NameField::SetSettleTime(std::chrono::milliseconds(0));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
