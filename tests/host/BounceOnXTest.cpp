// A lone bouncing ball and a move on a real X server (run under Xvfb): their
// frames go straight onto the window, their pixels through memory shared with
// the server, the recurring ones copied from pictures kept on the server.
// Whatever happens meanwhile (input, an exposure, a new size, a buffer given
// back at rest), the window must show the scene exactly as it stands.

#include "OwnSettings.h"
#include "game/BallClip.h"
#include "host/MoviePlayer.h"
#include "host/TForm1.h"
#include "screens/Geometry.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hexhive::test {
namespace {

// Errors the X server reports to Qt (a copy from a freed picture, a bad drawable).
std::vector<std::string>& XErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void NoteXErrors(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("XCB error"))) {
        XErrors().push_back(message.toStdString());
    }
}

// Runs the event loop until `done` or the deadline.
bool PollUntil(const std::function<bool()>& done, int deadlineMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

// Counts the exposures a window receives.
class Exposures final : public QObject {
  public:
    explicit Exposures(QWindow* window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += event->type() == QEvent::Expose ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

class BounceOnX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server";
        }
        XErrors().clear();
        previousHandler_ = qInstallMessageHandler(NoteXErrors);
        folder_ = std::filesystem::temp_directory_path() / "hexhive-bounce-on-x";
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        form_ = std::make_unique<TForm1>();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        // The help window is up once the first frame is on screen.
        ASSERT_TRUE(PollUntil([&] { return ShowsTheScene(Inner()); }));
    }
    void TearDown() override {
        form_.reset();
        qInstallMessageHandler(previousHandler_);
        if (!previous_.empty()) {
            std::filesystem::current_path(previous_);
            std::filesystem::remove_all(folder_);
        }
        EXPECT_TRUE(XErrors().empty()) << XErrors().front();
    }
    MoviePlayer& player() { return *form_->Player(); }

    // The player's pixels in box (widget coordinates) as the X server has them.
    QImage OnScreen(const QRect& box) {
        const QPoint at = player().mapTo(form_.get(), box.topLeft());
        return form_->windowHandle()
            ->screen()
            ->grabWindow(form_->winId(), at.x(), at.y(), box.width(), box.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The scene as it stands, drawn afresh. A bounce that repeats its pictures
    // runs without the scene: it catches up first, as it does for any input.
    QImage Drawn(const QRect& box) {
        player().RunInput([](Scene&) {});
        QImage image(player().size(), QImage::Format_RGB32);
        QPainter painter(&image);
        StagePainter().Paint(painter, player().scene(), player().rect(), 1.0);
        painter.end();
        return image.copy(box);
    }
    bool ShowsTheScene(const QRect& box) { return OnScreen(box) == Drawn(box); }
    // The band of the hexagon between its left and right corners: all of it is
    // the window's own.
    QRect Inner() {
        const QRect all = player().rect();
        return QRect(all.width() / 4 + 1, 1, all.width() / 2 - 2, all.height() - 2);
    }
    // Two cells high and wide around the ball: its bounce stays within.
    QRect AroundBall() {
        const Point centre = BoardToStage(CellPosition(ball_));
        const QPointF mid =
            StagePainter::StageToTarget(player().rect()).map(QPointF(centre.x, centre.y));
        return QRectF(mid - QPointF(70, 90), QSizeF(140, 150)).toRect() & player().rect();
    }
    // Closes the help window and selects a ball, which then bounces on its own.
    void SelectABall() {
        player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); }); // Play
        for (int k = 0; k < NumCells && ball_ < 0; ++k) {
            ball_ = player().scene().Board().cell(k).isBall ? k : -1;
        }
        ASSERT_GE(ball_, 0);
        const Point centre = BoardToStage(CellPosition(ball_));
        player().RunInput([&](Scene& scene) {
            scene.MousePress(centre);
            scene.MouseRelease(centre);
        });
        // The first balls may still be fading in; then the ball bounces alone.
        ASSERT_TRUE(PollUntil([&] { return player().scene().LoneBounce() == ball_; }));
    }
    // A window over the ball and most of the board, then gone again: the
    // uncovered part is exposed, and shows the scene once the exposure is handled.
    void CoverAndUncover() {
        Exposures exposures(form_->windowHandle());
        QWidget cover;
        cover.setWindowFlag(Qt::FramelessWindowHint);
        cover.setGeometry(QRect(player().mapToGlobal(Inner().topLeft()), Inner().size()));
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        const int before = exposures.count;
        cover.hide();
        ASSERT_TRUE(PollUntil([&] { return exposures.count > before; })) << "no exposure came";
        ASSERT_TRUE(PollUntil([&] { return ShowsTheScene(Inner()); }))
            << "the uncovered part never showed the scene";
    }
    // Over a cycle and a half of the bounce, between any two frames, the window
    // shows the ball as the scene has it, and the ball moves.
    void ExpectTheBounceShownFrameByFrame() {
        const QRect box = AroundBall();
        // What went through Qt's paint reaches the screen once Qt gets to it.
        ASSERT_TRUE(PollUntil([&] { return ShowsTheScene(box); }));
        std::vector<QImage> seen;
        for (int sample = 0; sample < 25; ++sample) {
            QTest::qWait(15);
            seen.push_back(OnScreen(box));
            ASSERT_EQ(seen.back(), Drawn(box)) << "sample " << sample;
        }
        EXPECT_NE(std::count(seen.begin(), seen.end(), seen.front()), 25) << "the ball stood still";
    }

    std::filesystem::path folder_, previous_;
    std::unique_ptr<TForm1> form_;
    QtMessageHandler previousHandler_ = nullptr;
    int ball_ = -1;
};

TEST_F(BounceOnX, EveryFrameOfABounceShowsTheSceneAndInputCatchesUp) {
    SelectABall();
    // The first cycle is drawn; the later ones come from the kept pictures.
    ExpectTheBounceShownFrameByFrame();
    ExpectTheBounceShownFrameByFrame();
    player().RunInput([](Scene&) {});
    EXPECT_EQ(OnScreen(AroundBall()), Drawn(AroundBall()));
}

TEST_F(BounceOnX, ARepeatedBounceShowsOnlyPicturesOfItsCycleAndTheSceneCatchesUp) {
    SelectABall();
    const QRect box = AroundBall();
    // The scene drawn at each frame of a whole cycle.
    std::vector<QImage> cycle;
    std::vector<int> frames;
    ASSERT_TRUE(PollUntil([&] {
        const int frame = player().scene().Board().cell(ball_).Ball->frame;
        if (std::find(frames.begin(), frames.end(), frame) == frames.end()) {
            frames.push_back(frame);
            cycle.push_back(Drawn(box));
        }
        return frames.size() == static_cast<std::size_t>(kJumpCycleFrames);
    }));
    // Left alone, the bounce goes on from kept pictures while the scene sleeps.
    const auto sceneFrame = [&] { return player().scene().Board().cell(ball_).Ball->frame; };
    ASSERT_TRUE(PollUntil([&] {
        const int before = sceneFrame();
        const QImage shown = OnScreen(box);
        QTest::qWait(100);
        return sceneFrame() == before && OnScreen(box) != shown;
    })) << "the bounce never repeated without the scene";
    for (int sample = 0; sample < 25; ++sample) {
        QTest::qWait(15);
        const QImage shown = OnScreen(box);
        ASSERT_NE(std::find(cycle.begin(), cycle.end(), shown), cycle.end()) << "sample " << sample;
    }
    // No frame can come between the two: both run in one turn of the event loop.
    const QImage shown = OnScreen(box);
    EXPECT_EQ(shown, Drawn(box)) << "the scene did not catch up with the screen";
}

TEST_F(BounceOnX, AnExposureDuringABounceIsDrawnAgainWhole) {
    SelectABall();
    ExpectTheBounceShownFrameByFrame();
    CoverAndUncover();
    ExpectTheBounceShownFrameByFrame();
}

TEST_F(BounceOnX, ANewSizeDuringABounceShowsTheBounceAtThatSize) {
    SelectABall();
    ExpectTheBounceShownFrameByFrame();
    const QSize large = player().size();
    form_->SWFFSCommand(nullptr, QStringLiteral("small"), QString());
    ASSERT_TRUE(PollUntil([&] { return player().size() != large && ShowsTheScene(Inner()); }))
        << "the window never showed the scene at its new size";
    ExpectTheBounceShownFrameByFrame();
    ExpectTheBounceShownFrameByFrame();
}

TEST_F(BounceOnX, EveryFrameOfAMoveShowsTheSceneAndTheBoardAtRestAfterIt) {
    SelectABall();
    // The free cell farthest from the ball: a long walk, whose boxes go round
    // the memory shared with the server several times.
    const auto distance = [&](int cell) {
        const Point a = CellPosition(cell);
        const Point b = CellPosition(ball_);
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    int target = -1;
    for (int k = 0; k < NumCells; ++k) {
        if (!player().scene().Board().cell(k).isBall &&
            (target < 0 || distance(k) > distance(target))) {
            target = k;
        }
    }
    const Point centre = BoardToStage(CellPosition(target));
    player().RunInput([&](Scene& scene) {
        scene.MousePress(centre);
        scene.MouseRelease(centre);
    });
    ASSERT_TRUE(PollUntil([&] { return !player().scene().Board().cell(ball_).isBall; }))
        << "the ball was never taken";
    int frames = 0;
    while (!player().scene().AtRest()) {
        ASSERT_LT(frames, 500) << "the move never ended";
        QTest::qWait(15);
        // What went through Qt's paint reaches the screen once Qt gets to it.
        ASSERT_TRUE(PollUntil([&] { return ShowsTheScene(Inner()); }, 1000)) << "frame " << frames;
        ++frames;
    }
    EXPECT_GT(frames, 10) << "the move was too short to tell";
    EXPECT_TRUE(PollUntil([&] { return ShowsTheScene(Inner()); }));
}

TEST_F(BounceOnX, AnExposureAtRestAfterTheBufferWentIsDrawnAgainWhole) {
    player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); }); // Play, then rest
    ASSERT_TRUE(PollUntil([&] { return form_->backingStore()->size() == QSize(1, 1); }))
        << "Qt's buffer was not given back at rest";
    CoverAndUncover();
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    hexhive::test::KeepSettingsApart();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
