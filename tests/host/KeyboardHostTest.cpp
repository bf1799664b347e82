// The keyboard and the context menu on the real main window, offscreen: the key
// table, keys and shortcuts reaching the scene, the menu's items, and the stage's
// accessibility tree as Qt's own API reports it.

#include "ScoreWork.h"

#include "host/KeyMap.h"
#include "host/MoviePlayer.h"
#include "host/PlayerMenu.h"
#include "host/StageAccessible.h"
#include "host/StageContent.h"
#include "host/TForm1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace hexhive::test {
namespace {

TEST(KeyMap, KeypadArrowsAndCommandKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyAction action;
    };
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const std::vector<Case> cases{
        // The keypad with Num Lock on, then off.
        {Qt::Key_4, pad, CursorStep::West},
        {Qt::Key_6, pad, CursorStep::East},
        {Qt::Key_7, pad, CursorStep::NorthWest},
        {Qt::Key_9, pad, CursorStep::NorthEast},
        {Qt::Key_1, pad, CursorStep::SouthWest},
        {Qt::Key_3, pad, CursorStep::SouthEast},
        {Qt::Key_8, pad, CursorStep::Up},
        {Qt::Key_2, pad, CursorStep::Down},
        {Qt::Key_Left, pad, CursorStep::West},
        {Qt::Key_Right, pad, CursorStep::East},
        {Qt::Key_Home, pad, CursorStep::NorthWest},
        {Qt::Key_PageUp, pad, CursorStep::NorthEast},
        {Qt::Key_End, pad, CursorStep::SouthWest},
        {Qt::Key_PageDown, pad, CursorStep::SouthEast},
        {Qt::Key_Enter, pad, SceneKey::Enter},
        // The arrows.
        {Qt::Key_Left, {}, CursorStep::West},
        {Qt::Key_Right, {}, CursorStep::East},
        {Qt::Key_Up, {}, CursorStep::Up},
        {Qt::Key_Down, {}, CursorStep::Down},
        // The digits of the main rows are no cursor keys.
        {Qt::Key_4, {}, std::monostate{}},
        {Qt::Key_Space, {}, SceneKey::Space},
        {Qt::Key_Return, {}, SceneKey::Enter},
        {Qt::Key_Escape, {}, SceneKey::Escape},
        {Qt::Key_Tab, {}, SceneKey::Tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, SceneKey::BackTab},
        {Qt::Key_M, {}, ToggleMarks{}},
        {Qt::Key_M, Qt::ControlModifier, std::monostate{}}, // Hide, a menu shortcut
        {Qt::Key_Menu, {}, OpenMenu{}},
        {Qt::Key_F10, Qt::ShiftModifier, OpenMenu{}},
        {Qt::Key_F10, {}, std::monostate{}},
        {Qt::Key_Left, Qt::ControlModifier, std::monostate{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapKey(c.key, c.modifiers), c.action) << std::hex << c.key << " " << c.modifiers;
    }
}

class KeyboardHost : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("hexhive-keys-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        form_ = std::make_unique<TForm1>();
        form_->show();
        QApplication::setActiveWindow(form_.get());
        player().setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        form_.reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    MoviePlayer& player() { return *form_->Player(); }
    const Scene& scene() { return player().scene(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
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
    Key(Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(scene().CursorCell(), 6);
    Key(Qt::Key_Down);
    EXPECT_EQ(scene().CursorCell(), 0);
    Key(Qt::Key_Tab); // no window: Tab stays with the game and moves nothing
    EXPECT_EQ(QApplication::focusWidget(), &player());
    Key(Qt::Key_M);
    EXPECT_TRUE(scene().ColourMarks());
    EXPECT_TRUE(player().Menu()->MarksAction()->isChecked());
}

TEST_F(KeyboardHost, ShortcutsActAsTheTopBarButtons) {
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(scene().Windows().IsOpen<OptionsWindow>());
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(scene().Windows().IsOpen<ScoreTableWindow>());
    Key(Qt::Key_F1);
    EXPECT_TRUE(scene().Windows().IsOpen<HelpWindow>());
    Key(Qt::Key_F1);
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
        for (int k = 0; k < NumCells; ++k) {
            if (scene().Board().cell(k).isBall) {
                cells.push_back(k);
            }
        }
        return cells;
    };
    const std::vector<int> before = standing();
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_NE(standing(), before);
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(form_->isMinimized());
}

TEST_F(KeyboardHost, TheMenuHoldsTheCommandsTheMarksAndTheKeyList) {
    QMenu* menu = player().Menu()->Menu();
    std::vector<std::pair<QString, QString>> items;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            items.emplace_back(action->text(), action->shortcut().toString());
        }
    }
    const std::vector<std::pair<QString, QString>> expected{
        {"New", "Ctrl+N"},  {"Scores", "Ctrl+H"},    {"Options", "Ctrl+P"},
        {"Help!", "F1"},    {"Size", "F11"},         {"Hide", "Ctrl+M"},
        {"Exit", "Ctrl+Q"}, {"Colour marks\tM", ""}, {"Keys", ""}};
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(player().Menu()->MarksAction()->isChecked());

    player().Menu()->MarksAction()->trigger();
    EXPECT_TRUE(scene().ColourMarks());
    player().Menu()->MarksAction()->trigger();
    EXPECT_FALSE(scene().ColourMarks());

    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    player().Menu()->ShowKeys();
    QApplication::processEvents();
    auto* list = player().findChild<QWidget*>("KeyList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(KeyListText().contains("Ctrl+Q Exit"));
    list->close();
}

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
    ASSERT_TRUE(SettleScoreWork(*form_));
    EXPECT_FALSE(scene().Windows().AnyOpen());
    EXPECT_TRUE(std::filesystem::exists(folder_ / "table.dat"));
}

TEST_F(KeyboardHost, ClicksOnTheSaveWindowLeaveTheKeysWithTheNameFieldUntilItGoes) {
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(12); });
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_NE(field, nullptr);
    const QPointF onYourScore = StagePainter::StageToTarget(player().rect()).map(QPointF(345, 234));
    QTest::mouseClick(&player(), Qt::LeftButton, {}, onYourScore.toPoint());
    ASSERT_TRUE(scene().Windows().IsOpen<ScoreSaveWindow>());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), "Bo");
    EXPECT_EQ(field->text(), "Bo");

    // Ok clicked: the window goes, and the keys are the board's again.
    const auto buttons = scene().ActiveButtons();
    const auto ok = std::find_if(buttons.begin(), buttons.end(), [](const Button& button) {
        return button.id == ButtonId::ScoreSaveOk;
    });
    ASSERT_NE(ok, buttons.end());
    const auto& okArea = std::get<FlatHexagon>(ok->area);
    const QPointF onOk =
        StagePainter::StageToTarget(player().rect()).map(QPointF(okArea.centre.x, okArea.centre.y));
    QTest::mouseClick(&player(), Qt::LeftButton, {}, onOk.toPoint());
    ASSERT_TRUE(SettleScoreWork(*form_));
    ASSERT_FALSE(scene().Windows().AnyOpen());
    const int cursor = scene().CursorCell();
    Key(Qt::Key_Right);
    EXPECT_NE(scene().CursorCell(), cursor);
}

// The accessibility tree, read through Qt's own interfaces.
class AccessibleStage : public KeyboardHost {
  protected:
    QAccessibleInterface* Stage() { return QAccessible::queryAccessibleInterface(&player()); }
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
    for (int i = 0; i < 7; ++i) {
        QAccessibleInterface* button = Stage()->child(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), buttons[i].name);
        EXPECT_EQ(button->text(QAccessible::Description), buttons[i].bubble);
        EXPECT_EQ(button->parent(), Stage());
        EXPECT_EQ(Stage()->indexOfChild(button), i);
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
    EXPECT_FALSE(dialog->isValid());

    // The options lines are buttons named by their texts.
    player().RunInput([](Scene& scene) { scene.ShowOptionsWnd(); });
    dialog = ChildWithRole(Stage(), QAccessible::Dialog);
    ASSERT_NE(ChildNamed(dialog, "Level Novice"), nullptr);
    ChildNamed(dialog, "Level Novice")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(ChildNamed(dialog, "Level Expert"), nullptr);
}

TEST_F(AccessibleStage, TheBoardIsATableOf61NamedCells) {
    Key(Qt::Key_Return); // Play
    QAccessibleInterface* board = ChildWithRole(Stage(), QAccessible::Table);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->childCount(), 61);
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 9);
    // The top row holds five cells, the middle row nine.
    EXPECT_NE(table->cellAt(0, 4), nullptr);
    EXPECT_EQ(table->cellAt(0, 5), nullptr);
    EXPECT_NE(table->cellAt(4, 8), nullptr);
    // c0, the centre, is the middle row's fifth cell.
    QAccessibleInterface* centre = table->cellAt(4, 4);
    ASSERT_NE(centre, nullptr);
    const Cell& c0 = scene().Board().cell(0);
    EXPECT_EQ(centre->text(QAccessible::Name),
              CellAccessibleName(c0.isBall ? c0.Ball->kind : 0, 5, 5));
    EXPECT_EQ(centre->tableCellInterface()->rowIndex(), 4);
    EXPECT_EQ(centre->tableCellInterface()->table(), board);

    int balls = 0;
    for (int i = 0; i < board->childCount(); ++i) {
        const QString name = board->child(i)->text(QAccessible::Name);
        balls += name.contains(" ball, row ");
        EXPECT_TRUE(name.contains(" ball, row ") || name.startsWith("Empty, row "))
            << name.toStdString();
    }
    EXPECT_EQ(balls, 10);

    // The cursor's cell is the focused one and follows the keys.
    EXPECT_TRUE(centre->state().focused);
    Key(Qt::Key_Right);
    EXPECT_FALSE(centre->state().focused);
    EXPECT_TRUE(table->cellAt(4, 5)->state().focused);
    EXPECT_EQ(Stage()->focusChild(), table->cellAt(4, 5));
}

TEST_F(AccessibleStage, ChangesOfScoreLevelAndFocusAreAnnounced) {
    static std::vector<std::pair<QAccessible::Event, QString>> events;
    events.clear();
    SetAnnouncementSink([](QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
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

    const auto seen = [&](QAccessible::Event type, const QString& name) {
        return std::find(events.begin(), events.end(), std::make_pair(type, name)) != events.end();
    };
    const Cell& c4 = scene().Board().cell(4);
    EXPECT_TRUE(seen(QAccessible::Focus, CellAccessibleName(c4.isBall ? c4.Ball->kind : 0, 5, 4)));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "Level Expert"));
    EXPECT_TRUE(seen(QAccessible::ValueChanged, "Level Expert"));
    EXPECT_TRUE(seen(QAccessible::DialogStart, "Options"));
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
