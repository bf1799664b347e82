// The main window and the player widget on Qt's offscreen platform with an
// 800 x 600 screen: the command table, the size modes, the drag flag, the
// score commands' round trip into the scene and the name field's line edit.

#include "ScoreWork.h"

#include "host/MoviePlayer.h"
#include "host/SceneClock.h"
#include "host/TForm1.h"

#include "OwnSettings.h"
#include "host/NameField.h"
#include "scores/ScoreCommands.h"
#include "screens/Geometry.h"
#include "screens/text/EightBitText.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace hexhive::test {
namespace {

// The transform is made from the player's present rectangle, so the same stage point stays right
// after the window changes size.
QPointF FromStage(const MoviePlayer& player, Point stage) {
    return StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y));
}

// The pointer put at a stage point of the player, as the window system would.
void PointAt(MoviePlayer& player, Point stage) {
    const QPointF at = FromStage(player, stage);
    // The cursor is moved as well as the event sent, so that code asking QCursor and code handling
    // the event find the same place.
    QCursor::setPos(player.mapToGlobal(at.toPoint()));
    QMouseEvent move(QEvent::MouseMove, at, player.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&player, &move);
}

// Sends the press and the release straight to the player without moving QCursor. The handlers have
// run by the time this returns; what they leave to the event loop has not.
void ClickStage(MoviePlayer& player, Point stage) {
    const QPointF at = StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // As Qt has it, the held buttons include the left one during its press and no longer
        // during its release.
        QMouseEvent event(type, at, player.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }
}

// The events go to the target itself, whether or not it has the focus, so a test of focus must
// pass in the form's focus widget.
void Key(QWidget* target, int key, const QString& text = {}) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }
}

// Sends one press and release per UTF-16 unit, with key code 0: the text alone says what was
// typed.
void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        Key(target, 0, QString(c));
    }
}

QRegion Hexagon(std::initializer_list<QPoint> vertices) {
    return QRegion(QPolygon(QList<QPoint>(vertices)), Qt::WindingFill);
}

// Gives each test a fresh main window in a folder of its own, so that one test's score file is not
// read by the next. Tests drive the window through Command or through events to its player, and
// call Settle before they look at what the score store answered.
class Host : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("hexhive-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_); // the score file lies in the current folder
        form_ = std::make_unique<TForm1>();
        form_->show();
    }
    void TearDown() override {
        // The window goes first, while its folder still exists; then the process steps out of the
        // folder, and last the folder is deleted.
        form_.reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    // Calls the window's handler directly, as if the player had sent the command; the scene takes
    // no part in it.
    void Command(const QString& name, const QString& args = {}) {
        form_->SWFFSCommand(form_->Player(), name, args);
    }
    // A failed assertion here is recorded but leaves just this helper: the test that called it
    // goes on.
    void Settle() { ASSERT_TRUE(SettleScoreWork(*form_)) << "the score store never answered"; }

    // The test's own folder, and the one to return to afterwards.
    std::filesystem::path folder_, previous_;
    std::unique_ptr<TForm1> form_;
};

// Polls the event loop until `done` or ten seconds.
bool PollUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more after the loop, so a condition met in the last round still counts.
    return done();
}

TEST(SceneClock, CarriesCommandsOutInputInAndSaysWhatFramesChanged) {
    std::vector<std::string> commands;
    std::vector<StageChange> runs;
    // The name arrives as a view, and the list stores it as a string of its own, so it can be read
    // after the call.
    SceneClock clock([&](std::string_view name, std::string_view) { commands.emplace_back(name); },
                     [&](StageChange change) { runs.push_back(change); });
    // Start alone sends the opening commands, before the event loop turns; frames are awaited only
    // after Begin.
    clock.Start();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "showmenu");
    clock.Begin();
    ASSERT_TRUE(PollUntil([&] { return !runs.empty(); })) << "no frame ran";

    const StageChange played = clock.Drive([](Scene& scene) { scene.Key(SceneKey::Enter); });
    EXPECT_EQ(played.kind, StageChange::Kind::Anything);
    EXPECT_FALSE(clock.scene().Windows().AnyOpen()) << "the help window's Play did not reach it";

    // Takes the first cell that holds a ball; the loop ends as soon as one is found.
    int ball = -1;
    for (int k = 0; k < NumCells && ball < 0; ++k) {
        ball = clock.scene().Board().cell(k).isBall ? k : -1;
    }
    ASSERT_GE(ball, 0);
    const Point centre = BoardToStage(CellPosition(ball));
    (void)clock.Drive([&](Scene& scene) {
        scene.MousePress(centre);
        scene.MouseRelease(centre);
    });
    // Drops the changes noted up to the click, so that what is found below comes from frames run
    // after it.
    runs.clear();
    EXPECT_TRUE(PollUntil([&] {
        return !runs.empty() && runs.back().kind == StageChange::Kind::LoneBall &&
               runs.back().ball == ball;
    })) << "the frames of a lone bounce were not said to change that ball alone";
}
// A run of frames is said to change the carrier alone only if it walks alone
// after them too: the run in which the ball lands changes more.
TEST(SceneClock, SaysTheCarrierWalksAloneOnlyWhileItDoes) {
    int alone = 0;
    int claimedAfterTheWalk = 0;
    // The second callback names the clock in the clock's own initialiser. That holds as long as it
    // is not called for a lone carrier before construction is done.
    SceneClock clock([](std::string_view, std::string_view) {},
                     [&](StageChange change) {
                         if (change.kind == StageChange::Kind::LoneCarrier) {
                             ++alone;
                             // Asks the scene at the moment of the claim; one claim made when the
                             // carrier no longer walks alone is enough to fail the test.
                             claimedAfterTheWalk += clock.scene().CarrierAlone() ? 0 : 1;
                         }
                     });
    clock.Start();
    clock.Begin();
    (void)clock.Drive([](Scene& scene) { scene.Key(SceneKey::Enter); });
    const HexBoard& board = clock.scene().Board();
    // The ball and its goal are picked from the board below, so the board must have come to rest
    // first.
    ASSERT_TRUE(PollUntil([&] { return clock.scene().AtRest(); }));
    int ball = -1;
    for (int k = 0; k < NumCells && ball < 0; ++k) {
        ball = board.cell(k).isBall ? k : -1;
    }
    ASSERT_GE(ball, 0);
    int finish = -1;
    // Picks the empty cell farthest from the ball in a straight line, for a walk that lasts long
    // enough to give several runs of frames.
    double longest = 0;
    for (int k = 0; k < NumCells; ++k) {
        const Point a = CellPosition(ball);
        const Point b = CellPosition(k);
        if (!board.cell(k).isBall && std::hypot(a.x - b.x, a.y - b.y) > longest) {
            finish = k;
            longest = std::hypot(a.x - b.x, a.y - b.y);
        }
    }
    // The order matters: the first click picks the ball up and the second names the cell it is to
    // go to.
    for (const int k : {ball, finish}) {
        const Point centre = BoardToStage(CellPosition(k));
        (void)clock.Drive([&](Scene& scene) {
            scene.MousePress(centre);
            scene.MouseRelease(centre);
        });
    }
    // The start must be seen before the end is awaited: Moving is also false before the walk, and
    // the second wait would pass at once.
    ASSERT_TRUE(PollUntil([&] { return board.vars().Moving; })) << "the move did not start";
    ASSERT_TRUE(PollUntil([&] { return !board.vars().Moving; })) << "the ball did not land";
    // Without at least six claims, the zero below would prove nothing.
    EXPECT_GT(alone, 5);
    EXPECT_EQ(claimedAfterTheWalk, 0);
}

TEST_F(Host, OnlyExactCommandNamesAct) {
    for (const char* name : {"Exit", "exit ", " exit", "EXIT", "", "quit", "showmenu", "unknown"}) {
        Command(QString::fromUtf8(name), "x");
        EXPECT_TRUE(form_->isVisible()) << name;
    }
    Command(QString::fromUtf8("ëxit"));
    EXPECT_TRUE(form_->isVisible());
    // The one exact name closes the window, which shows that the names refused above were near
    // misses of a command that works.
    Command("exit");
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(Host, SmallTogglesTheSizeAndCentresTheWindow) {
    // The first worked size of an 800 x 600 screen: (800 - 659) / 2 = 70 and (600 - 570) / 2 = 15.
    EXPECT_EQ(form_->geometry(), QRect(70, 15, 659, 570));
    EXPECT_EQ(form_->mask(),
              Hexagon({{164, 0}, {493, 0}, {658, 285}, {493, 570}, {164, 570}, {0, 285}}));
    Command("small");
    EXPECT_TRUE(form_->IsSmall());
    EXPECT_EQ(form_->geometry(), QRect(147, 81, 506, 438));
    EXPECT_EQ(form_->mask(),
              Hexagon({{126, 0}, {379, 0}, {506, 219}, {379, 438}, {126, 438}, {0, 219}}));
    EXPECT_EQ(form_->Player()->geometry(), QRect(0, 0, 506, 438));
    // Moved off centre first, so that the place checked next must have been worked out again and
    // not merely kept.
    form_->move(5, 5);
    Command("small", "ignored");
    EXPECT_EQ(form_->geometry(), QRect(70, 15, 659, 570));
}

TEST_F(Host, HoverEndsWhenThePointerLeavesOrTheWindowMovesAway) {
    MoviePlayer& player = *form_->Player();
    const Point size{446.05, 17.35};
    PointAt(player, size);
    ASSERT_EQ(player.scene().ButtonState(ButtonId::Size), ButtonVisual::Over);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&player, &leave);
    EXPECT_EQ(player.scene().ButtonState(ButtonId::Size), ButtonVisual::Up);

    // The pointer is put back over the button once. No mouse event is sent after this, so both
    // changes below must follow from the window's change of size and place.
    PointAt(player, size);
    Command("small"); // the window shrinks and moves away from the still pointer
    EXPECT_EQ(player.scene().ButtonState(ButtonId::Size), ButtonVisual::Up);
    Command("small"); // and comes back under it
    EXPECT_EQ(player.scene().ButtonState(ButtonId::Size), ButtonVisual::Over);
}

TEST_F(Host, DragCommandsSetAndClearTheDragFlag) {
    Command("2");
    EXPECT_FALSE(form_->IsDragging());
    Command("1", "any argument");
    EXPECT_TRUE(form_->IsDragging());
    // A second 1 during a drag leaves it on; it does not toggle.
    Command("1");
    EXPECT_TRUE(form_->IsDragging());
    Command("2");
    EXPECT_FALSE(form_->IsDragging());
}

TEST_F(Host, TheDragTimerEndsADragOnceTheButtonIsUp) {
    // No button is held here, as after a release the movie never saw.
    Command("1");
    ASSERT_TRUE(form_->IsDragging());
    QElapsedTimer waited;
    waited.start();
    // Turns the event loop so that the timer can fire, for ten seconds at most; no command 2 is
    // sent.
    while (form_->IsDragging() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(form_->IsDragging()) << "no release came and the timer kept the drag";
}

TEST_F(Host, ScoreTableWindowIsFilledFromTheScoreFile) {
    // The argument is a date, the level's letter in brackets with the name, and the score, parted
    // by tabs.
    Command("score", "2001-Dec-5\t(n) Ann\t1200");
    Command("score", "2001-Dec-6\t(e) Bob\t900");
    Settle();
    // The relative path is looked up in the folder that SetUp made current.
    ASSERT_TRUE(std::filesystem::exists("table.dat"));
    ClickStage(*form_->Player(), {215.9, 17.35}); // Scores, at level Novice
    // Opening the table asks the score store again, so its rows are read only after the answer.
    Settle();
    const auto* table = form_->Player()->scene().Windows().Get<ScoreTableWindow>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows[0].stDate, "2001-Dec-5");
    EXPECT_EQ(table->rows[0].stName, "Ann");
    EXPECT_EQ(table->rows[0].stScore, "1200");
    // Bob was saved under (e), so the Novice table ends after Ann.
    EXPECT_EQ(table->rows[1].stName, "");
}

TEST_F(Host, NameFieldLineEditFollowsTheSceneBothWays) {
    Command("score", QString::fromUtf8("d\t(n) Zoë\t50")); // stored as 8-bit Windows-1252
    Settle();
    // Before the score window opens, the edit may not exist yet or may be hidden; both are
    // allowed.
    const auto* early = form_->findChild<QLineEdit*>("stName");
    EXPECT_TRUE(early == nullptr || !early->isVisible());

    Scene& scene = form_->Player()->scene();
    scene.ShowScoreSaveWnd(150);
    Settle();
    // The scene was changed directly and not through the player, so a repaint is asked for before
    // the widget is looked up.
    form_->Player()->Repaint();
    auto* edit = form_->findChild<QLineEdit*>("stName");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QString::fromUtf8("Zoë"));
    const Rect field = *scene.NameFieldRect();
    const QRectF expected = StagePainter::StageToTarget(form_->Player()->rect())
                                .mapRect(QRectF(field.left, field.top, field.width, field.height));
    // The scaled field has fractional edges while a widget lies on whole pixels, so the centres
    // may differ by two pixels, across and down together.
    EXPECT_LE((edit->geometry().center() - expected.center().toPoint()).manhattanLength(), 2);
    // QFontInfo names the font really in use, not the one asked for, so this fails too where the
    // font is not installed.
    EXPECT_EQ(QFontInfo(edit->font()).family(), "Liberation Serif");

    // With the offered name selected, the insertion replaces it instead of adding to it.
    edit->selectAll();
    edit->insert(QString::fromUtf8("Łu\tcy"));
    // Ł is none of the table's letters, and a tab would split its line.
    EXPECT_EQ(scene.NameFieldText(), "ucy");
    EXPECT_EQ(edit->text(), "ucy");

    scene.HideScoreSaveWnd();
    form_->Player()->Repaint();
    EXPECT_FALSE(edit->isVisible());
}

// Adds the two ways into the score windows that the keyboard tests share. Both helpers return a
// value, so they use EXPECT, which lets them go on; a caller may then be handed a null pointer.
class NameFieldKeys : public Host {
  protected:
    // Opens the score save window at the end of a game worth 150 points, with the
    // stored best name of Novice offered.
    QLineEdit* OpenScoreSave() {
        form_->Player()->scene().ShowScoreSaveWnd(150);
        // The offered name comes from the score store, so it is there only after the store has
        // answered.
        EXPECT_TRUE(SettleScoreWork(*form_));
        form_->Player()->Repaint();
        auto* edit = form_->findChild<QLineEdit*>("stName");
        EXPECT_TRUE(edit != nullptr && edit->isVisible());
        return edit;
    }
    // The pointer is null when the table did not open. It points into the scene's own window, so
    // it is for use while the table stays open.
    [[nodiscard]] const ScoreTableWindow* OpenTable() {
        ClickStage(*form_->Player(), {215.9, 17.35}); // Scores
        EXPECT_TRUE(SettleScoreWork(*form_));
        return form_->Player()->scene().Windows().Get<ScoreTableWindow>();
    }
};

TEST_F(NameFieldKeys, TheOfferedNameIsSelectedAndEnterSavesWhatReplacesIt) {
    Command("score", QString::fromUtf8("d\t(n) Zoë\t50"));
    Settle();
    QLineEdit* edit = OpenScoreSave();
    // The selection is what lets the typed letters replace the offered name: Bo, not ZoëBo.
    EXPECT_EQ(edit->selectedText(), QString::fromUtf8("Zoë"));
    EXPECT_EQ(form_->focusWidget(), edit);
    Type(edit, "Bo");
    EXPECT_EQ(edit->text(), "Bo");

    Key(edit, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(form_->Player()->scene().Windows().AnyOpen());
    EXPECT_FALSE(edit->isVisible());
    const ScoreTableWindow* table = OpenTable();
    ASSERT_NE(table, nullptr);
    // 150 beats the stored 50, so the new entry goes in above Zoë.
    EXPECT_EQ(table->rows[0].stName, "Bo");
    EXPECT_EQ(table->rows[0].stScore, "150");
    // The table holds 8-bit text: ë is the single byte EB in Windows-1252, not the two bytes of
    // UTF-8.
    EXPECT_EQ(table->rows[1].stName, "Zo\xEB");
}

TEST_F(NameFieldKeys, EscapeCancelsAndSavesNothing) {
    QLineEdit* edit = OpenScoreSave();
    Type(edit, "Bo");
    Key(edit, Qt::Key_Escape);
    EXPECT_FALSE(form_->Player()->scene().Windows().AnyOpen());
    // No score command was sent in this test, so a table.dat in its folder would come from the
    // cancelled save.
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
}

TEST_F(NameFieldKeys, ACharacterTheTableCannotHoldIsLeftOutWithTheCaretInPlace) {
    QLineEdit* edit = OpenScoreSave();
    Type(edit, "Ann");
    // The caret starts after the A. A question mark that was typed is kept, which tells it apart
    // from a letter that cannot be stored: that one is dropped, not turned into a question mark.
    const struct {
        const char* typed;
        bool pasted;
        const char* shown;
        int caret;
    } cases[] = {
        {"Ł", false, "Ann", 1},     {"😀", false, "Ann", 1}, // two UTF-16 units, both left out
        {"?", false, "A?nn", 2},    {"é", false, "Aénn", 2},
        {"x\ty", true, "Axynn", 3}, // a pasted tab is dropped
    };
    for (const auto& c : cases) {
        edit->setText("Ann");
        // setText does not count as an edit by the user in Qt, so the scene is given the same text
        // by hand and both sides start alike.
        form_->Player()->scene().EditNameField("Ann");
        // setText leaves the caret at the end, so it is put back after the first letter for each
        // case.
        edit->setCursorPosition(1);
        const QString typed = QString::fromUtf8(c.typed);
        if (c.pasted) {
            edit->insert(typed);
        } else {
            // The whole string goes in one key event, so both halves of the emoji arrive together,
            // unlike with Type.
            Key(edit, 0, typed);
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(edit->cursorPosition(), c.caret) << c.typed;
        EXPECT_EQ(FromEightBit(*form_->Player()->scene().NameFieldText()), edit->text());
    }
}

TEST_F(NameFieldKeys, TabGoesRoundOkAndCancelBackToTheFieldWithWhatWasTyped) {
    QLineEdit* edit = OpenScoreSave();
    Type(edit, "Al");
    const Scene& scene = form_->Player()->scene();
    // The field, Ok, Cancel and round again; no other widget (the score line) is a stop.
    const FocusStop expected[] = {ButtonId::ScoreSaveOk, ButtonId::ScoreSaveCancel, std::nullopt};
    for (const FocusStop& stop : expected) {
        // The focus passes between the edit and the player, so each Tab goes to whichever has it
        // now.
        Key(form_->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(scene.Focus(), stop);
        // Ok and Cancel are drawn by the scene and are no widgets: the player holds the focus for
        // both, and the scene says which one is meant. An empty stop stands for the field.
        EXPECT_EQ(form_->focusWidget(), stop ? static_cast<QWidget*>(form_->Player()) : edit);
        EXPECT_TRUE(scene.Windows().IsOpen<ScoreSaveWindow>());
    }
    Key(edit, Qt::Key_Backtab);
    EXPECT_EQ(scene.Focus(), FocusStop(ButtonId::ScoreSaveCancel));
    // Two more steps back, from Cancel to Ok and from Ok to the field.
    Key(form_->focusWidget(), Qt::Key_Backtab);
    Key(form_->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(form_->focusWidget(), edit);
    EXPECT_EQ(edit->text(), "Al");
    EXPECT_EQ(*scene.NameFieldText(), "Al");
}

TEST_F(NameFieldKeys, WhatWasTypedComesBackAfterAnotherWindowUnselected) {
    QLineEdit* edit = OpenScoreSave();
    Type(edit, "Bo");
    ClickStage(*form_->Player(), {280.9, 17.35}); // Help opens over the ended game
    EXPECT_FALSE(edit->isVisible());
    ClickStage(*form_->Player(), {280.9, 17.35}); // and closes
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "Bo");
    // A selection here would let the next letter wipe out the name; the caret stands at the end,
    // so b makes Bob.
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 2);
    Type(edit, "b");
    EXPECT_EQ(form_->Player()->scene().NameFieldText(), "Bob");
}

TEST(Player, MovieStartsOnlyWhenPlayedSoTheFirstCommandsReachTheHost) {
    // Made on its own, without the main window, to show that building a player sends no command: a
    // listener can connect before Play without missing one.
    MoviePlayer player(nullptr);
    std::vector<std::pair<QString, QString>> heard;
    QObject::connect(
        &player, &MoviePlayer::FSCommand,
        [&heard](const QString& name, const QString& args) { heard.emplace_back(name, args); });
    EXPECT_FALSE(player.scene().initialized());
    EXPECT_TRUE(heard.empty());
    player.Play();
    // Play sends both commands before it returns, since the event loop is not turned here. The
    // count is asserted first because the entries are then read by index.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(QString("showmenu"), QString("false")));
    EXPECT_EQ(heard[1], std::make_pair(QString("paint"), QString()));
    EXPECT_TRUE(player.scene().Windows().IsOpen<HelpWindow>());
}

TEST(Player, FramesFollowTheFirstOnlyOnceItIsPainted) {
    // However long the window takes to appear, its first frame then shows for a
    // whole frame's time, not cut short by frames that fell due meanwhile.
    QWidget window;
    window.resize(659, 570);
    // The window is the player's parent and deletes it, so the test does not.
    auto* player = new MoviePlayer(&window);
    player->resize(window.size());
    player->Play();
    // Reads the help window's own frame as the sign that frames have run. It needs that window to
    // be open, as it is after Play.
    const auto faceFrame = [player] {
        return player->scene().Windows().Get<HelpWindow>()->faceFrame;
    };
    const int first = faceFrame();
    QElapsedTimer waited;
    waited.start();
    // Lets five frames' time pass with the window still hidden, enough for frames to fall due if
    // the clock ran.
    while (waited.elapsed() < 5 * kFrameMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(faceFrame(), first) << "frames ran before the first was painted";

    window.show();
    waited.restart();
    while (faceFrame() == first && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_NE(faceFrame(), first) << "no frame followed the first";
}

// SetUp does no more than build and show the window, so whatever has started here was started by
// the window itself.
TEST_F(Host, MainWindowStartsTheMovieAfterItListens) {
    const Scene& scene = form_->Player()->scene();
    EXPECT_TRUE(scene.initialized());
    EXPECT_TRUE(scene.Windows().IsOpen<HelpWindow>());
}

TEST_F(Host, ScoreLineCanBeSelectedAndCopied) {
    const auto* early = form_->findChild<QLineEdit*>("stYourScore");
    EXPECT_TRUE(early == nullptr || !early->isVisible());

    Scene& scene = form_->Player()->scene();
    scene.ShowScoreSaveWnd(1234);
    form_->Player()->Repaint();
    auto* line = form_->findChild<QLineEdit*>("stYourScore");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(line->text(), "Your score is 1234");
    const Rect box = *scene.ScoreLineRect();
    const QRectF expected = StagePainter::StageToTarget(form_->Player()->rect())
                                .mapRect(QRectF(box.left, box.top, box.width, box.height));
    // Two pixels are allowed for rounding, as for the name field.
    EXPECT_LE((line->geometry().center() - expected.center().toPoint()).manhattanLength(), 2);

    line->selectAll();
    EXPECT_EQ(line->selectedText(), "Your score is 1234");
    line->copy();
    // Copying works on a read-only edit, so the player can take the score along as text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Your score is 1234");
    // Typing cannot change it.
    line->insert("9");
    EXPECT_EQ(scene.ScoreLineText(), "Your score is 1234");

    scene.HideScoreSaveWnd();
    form_->Player()->Repaint();
    EXPECT_FALSE(line->isVisible());
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // An 800 x 600 offscreen screen, so the window takes the worked sizes. Each run
    // writes its own file: tests run side by side and would read each other's half-written one.
    const auto config = std::filesystem::temp_directory_path() /
                        ("hexhive-offscreen-800x600-" + std::to_string(getpid()) + ".json");
    {
        std::FILE* f = std::fopen(config.c_str(), "w");
        std::fputs(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 800, "height": 600,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                   f);
        // Closing writes the buffered text out, so the file is whole when Qt reads it.
        std::fclose(f);
    }
    const std::string platform = "offscreen:configfile=" + config.string();
    // Must be set before the QApplication is built, which is when Qt chooses its platform. The 1
    // lets it replace a value already in the environment.
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    hexhive::test::KeepSettingsApart();
    // The tests type the moment the name field shows.
    hexhive::NameField::SetSettleTime(std::chrono::milliseconds(0));
    // Built once and shared by the tests, since widgets need it. It takes Qt's own options out of
    // argv before GoogleTest looks at the rest.
    QApplication application(argc, argv);
    // The platform has read its screen from the file by now, so the file can go before the tests
    // run.
    std::filesystem::remove(config);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
