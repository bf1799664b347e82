// The score save window on a real X server (run under Xvfb) while another game
// holds the score file's lock: the window keeps working and says it is saving,
// a save that gives up stays on screen with the name and the reason, and Ok
// again stores the result once the lock is free.

#include "ScoreWork.h"

#include "OwnSettings.h"
#include "host/MoviePlayer.h"
#include "host/NameField.h"
#include "host/TForm1.h"
#include "scores/ScoresTable.h"
#include "screens/Geometry.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace hexhive::test {
namespace {

using SaveState = ScoreSaveWindow::SaveState;

// Polls the event loop until `done` holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < deadlineMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Whether assistive technology finds an element of this name under `node`.
bool HasAccessibleText(QAccessibleInterface* node, const QString& name, int depth = 0) {
    if (node == nullptr || depth > 6) {
        return false;
    }
    if (node->text(QAccessible::Name) == name) {
        return true;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (HasAccessibleText(node->child(i), name, depth + 1)) {
            return true;
        }
    }
    return false;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class ScoreWait : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server";
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("hexhive-score-wait-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        form_ = std::make_unique<TForm1>();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); }); // Play
    }
    void TearDown() override {
        ReleaseLock();
        form_.reset();
        if (!previous_.empty()) {
            std::filesystem::current_path(previous_);
            std::filesystem::remove_all(folder_);
        }
    }
    // The game closed and started again in the same folder.
    void Restart() {
        form_.reset();
        form_ = std::make_unique<TForm1>();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); }); // Play
    }
    // The results kept beside the table for the next start.
    static std::vector<std::string> Kept() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("table.dat.unsaved-")) {
                names.push_back(name);
            }
        }
        return names;
    }
    static std::string Stored() {
        TScoresTable table(DefaultFileKey());
        if (!table.LoadFromFile("table.dat").ok()) {
            return "(no table)";
        }
        std::string names;
        table.WalkBestFirst([&](std::int32_t, const std::string&, const std::string& name) {
            names += name + ";";
            return true;
        });
        return names;
    }
    // Exit and its Ok, as the player presses them.
    void PressExit() {
        player().RunInput([](Scene& scene) { scene.Shortcut(ButtonId::Exit); });
        player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); });
    }
    MoviePlayer& player() { return *form_->Player(); }
    const ScoreSaveWindow* SaveWindow() {
        return player().scene().Windows().Get<ScoreSaveWindow>();
    }

    // Another game's save, holding the lock for as long as the test wants.
    void HoldLock() {
        lock_ = open("table.dat.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(flock(lock_, LOCK_EX | LOCK_NB), 0);
    }
    void ReleaseLock() {
        if (lock_ >= 0) {
            close(lock_);
            lock_ = -1;
        }
    }
    // The game ends with 150 points and the player types a name and presses Enter.
    QLineEdit* EndGameAndSaveAs(const char* name) {
        player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(150); });
        // A result kept by an earlier run is tried first, each waiting out the held
        // lock (5 s); the bound only catches a hang.
        EXPECT_TRUE(SettleScoreWork(*form_, 60'000));
        auto* field = player().findChild<QLineEdit*>("stName");
        EXPECT_TRUE(field != nullptr && field->isVisible());
        if (field == nullptr) {
            return nullptr;
        }
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        return field;
    }
    // The window's status line as the player widget paints it now.
    QImage StatusLine() {
        const Rect box =
            BoardRectToStage(ScoreSaveWindow::kStatusTopLeft, ScoreSaveWindow::kStatusBottomRight);
        const QRect onWidget = StagePainter::StageToTarget(player().rect())
                                   .mapRect(QRectF(box.left, box.top, box.width, box.height))
                                   .toAlignedRect();
        return player().grab(onWidget).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int PixelsLike(const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += std::abs(qRed(p) - qRed(colour)) < 40 &&
                                 std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                                 std::abs(qBlue(p) - qBlue(colour)) < 40
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    std::filesystem::path folder_, previous_;
    std::unique_ptr<TForm1> form_;
    int lock_ = -1;
};

TEST_F(ScoreWait, ASaveThatGivesUpStaysWithTheNameAndOkAgainStoresIt) {
    HoldLock();
    QLineEdit* field = EndGameAndSaveAs("Ann");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(SaveWindow(), nullptr);
    EXPECT_EQ(SaveWindow()->Status(), "Saving your result...");

    ASSERT_TRUE(WaitUntil(
        [&] { return SaveWindow() == nullptr || SaveWindow()->State() != SaveState::Saving; }));
    ASSERT_NE(SaveWindow(), nullptr) << "the window went although nothing was stored";
    EXPECT_EQ(SaveWindow()->State(), SaveState::Failed);
    EXPECT_EQ(SaveWindow()->Status(), "Not saved: another game is saving.\nOk tries again.");
    EXPECT_EQ(SaveWindow()->Name(), "Ann");
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_GT(PixelsLike(StatusLine(), qRgb(0xC0, 0, 0)), 20) << "the reason is not on screen";
    EXPECT_TRUE(HasAccessibleText(QAccessible::queryAccessibleInterface(&player()),
                                  "Not saved: another game is saving.\nOk tries again."));
    EXPECT_FALSE(std::filesystem::exists("table.dat"));

    ReleaseLock();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return SaveWindow() == nullptr; }))
        << "still: " << SaveWindow()->Status();
    TScoresTable table(DefaultFileKey());
    ASSERT_TRUE(table.LoadFromFile("table.dat").ok());
    ASSERT_EQ(table.Results().size(), 1u);
    EXPECT_EQ(table.Results().begin()->first, 150);
    EXPECT_EQ(table.Results().begin()->second.Name, "(n) Ann");
}

TEST_F(ScoreWait, ExitWhileASaveWaitsStaysSayingSoUntilTheResultIsStored) {
    HoldLock();
    ASSERT_NE(EndGameAndSaveAs("Ann"), nullptr);
    PressExit();
    QApplication::processEvents();
    EXPECT_TRUE(form_->isVisible()) << "the window went with the save still waiting";
    ASSERT_NE(SaveWindow(), nullptr);
    EXPECT_EQ(SaveWindow()->Status(), kClosingNote);
    EXPECT_TRUE(HasAccessibleText(
        QAccessible::queryAccessibleInterface(&player()),
        QString::fromLatin1(kClosingNote.data(), static_cast<qsizetype>(kClosingNote.size()))));

    ReleaseLock();
    ASSERT_TRUE(WaitUntil([&] { return !form_->isVisible(); }));
    EXPECT_EQ(Stored(), "(n) Ann;");
    EXPECT_TRUE(Kept().empty());
}

// Exit, the window manager's close and SIGTERM, with the lock held throughout:
// the game stays for the wait, then keeps the result for the next start.
TEST_F(ScoreWait, AClosingGameKeepsAResultItCouldNotStoreForTheNextStart) {
    const struct {
        const char* how;
        std::function<void(TForm1&)> close;
    } ways[] = {
        {"Exit", [this](TForm1&) { PressExit(); }},
        {"the window manager's close", [](TForm1& form) { form.windowHandle()->close(); }},
        {"SIGTERM", [](TForm1&) { raise(SIGTERM); }},
    };
    std::size_t n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        if (n > 0) {
            Restart();
        }
        HoldLock();
        ASSERT_NE(EndGameAndSaveAs(("P" + std::to_string(++n)).c_str()), nullptr);
        way.close(*form_);
        ASSERT_TRUE(WaitUntil([&] {
            return SaveWindow() && SaveWindow()->Status() == kClosingNote;
        })) << "the window went, or did not say it waits";
        EXPECT_TRUE(form_->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return !form_->isVisible(); }));
        ReleaseLock();
        EXPECT_EQ(Stored(), "(no table)");
        EXPECT_EQ(Kept().size(), n);
    }
    // The next start stores them, at its first look at the table.
    Restart();
    player().RunInput([](Scene& scene) { scene.Shortcut(ButtonId::Scores); });
    ASSERT_TRUE(SettleScoreWork(*form_));
    ASSERT_TRUE(WaitUntil([] { return Kept().empty(); }));
    const std::string stored = Stored();
    for (const char* name : {"(n) P1;", "(n) P2;", "(n) P3;"}) {
        EXPECT_NE(stored.find(name), std::string::npos) << stored;
    }
}

TEST_F(ScoreWait, CancelWhileASaveWaitsStopsIt) {
    HoldLock();
    QLineEdit* field = EndGameAndSaveAs("Cy");
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Escape);
    // The window goes once the save is stopped; only then is the lock free.
    ASSERT_TRUE(
        WaitUntil([&] { return SaveWindow() == nullptr && form_->ScoreWorkPending() == 0; }));
    ReleaseLock();
    EXPECT_TRUE(SettleScoreWork(*form_));
    EXPECT_EQ(Stored(), "(no table)");
    EXPECT_TRUE(Kept().empty());
}

// "Łódź": Ł and ź lie outside the table's code page, ó inside it.
TEST_F(ScoreWait, TheNameFieldTakesOnlyWhatTheTableCanHoldAndSaysSo) {
    player().RunInput([](Scene& scene) { scene.ShowScoreSaveWnd(150); });
    ASSERT_TRUE(SettleScoreWork(*form_));
    auto* field = player().findChild<QLineEdit*>("stName");
    ASSERT_TRUE(field != nullptr && field->isVisible());
    // Typed as a keyboard layout with these letters sends them.
    for (const QChar letter : QString::fromUtf8("\u0141\u00f3d\u017a?")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(field->text(), QString::fromUtf8("\u00f3d?"));
    ASSERT_NE(SaveWindow(), nullptr);
    EXPECT_EQ(SaveWindow()->Name(), "\xF3"
                                    "d?");
    EXPECT_EQ(SaveWindow()->Status(), kLeftOutNote);
    EXPECT_TRUE(HasAccessibleText(
        QAccessible::queryAccessibleInterface(&player()),
        QString::fromLatin1(kLeftOutNote.data(), static_cast<qsizetype>(kLeftOutNote.size()))));

    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return SaveWindow() == nullptr; }));
    TScoresTable table(DefaultFileKey());
    ASSERT_TRUE(table.LoadFromFile("table.dat").ok());
    ASSERT_EQ(table.Results().size(), 1u);
    EXPECT_EQ(table.Results().begin()->second.Name, "(n) \xF3"
                                                    "d?");
}

TEST_F(ScoreWait, TheWindowPaintsAndTakesInputWhileASaveWaitsForTheLock) {
    HoldLock();
    PaintCounter counter;
    player().installEventFilter(&counter);
    ASSERT_NE(EndGameAndSaveAs("Bo"), nullptr);
    ASSERT_EQ(form_->ScoreWorkPending(), 1) << "the save did not wait";
    EXPECT_GT(PixelsLike(StatusLine(), qRgb(0, 0, 0xF0)), 20) << "no sign of the wait on screen";

    // While the save waits: a timer fires, and the pointer over Cancel lights it up on screen.
    bool timerFired = false;
    QTimer::singleShot(50, [&] { timerFired = true; });
    const Button cancel = SaveWindow()->Buttons()[1];
    ASSERT_EQ(cancel.id, ButtonId::ScoreSaveCancel);
    const auto& area = std::get<FlatHexagon>(cancel.area);
    const QPointF over =
        StagePainter::StageToTarget(player().rect()).map(QPointF(area.centre.x, area.centre.y));
    const int paintsBefore = counter.paints;
    QTest::mouseMove(&player(), over.toPoint());
    const bool answered = !WaitUntil([&] {
        return (timerFired &&
                player().scene().ButtonState(ButtonId::ScoreSaveCancel) == ButtonVisual::Over &&
                counter.paints > paintsBefore) ||
               form_->ScoreWorkPending() == 0;
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(form_->ScoreWorkPending(), 1) << "the save ended before the window was seen to work";
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(player().scene().ButtonState(ButtonId::ScoreSaveCancel), ButtonVisual::Over);
    EXPECT_GT(counter.paints, paintsBefore);
    player().removeEventFilter(&counter);
    ReleaseLock();
    EXPECT_TRUE(SettleScoreWork(*form_));
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    hexhive::test::KeepSettingsApart();
    // The tests type the moment the name field shows.
    hexhive::NameField::SetSettleTime(std::chrono::milliseconds(0));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
