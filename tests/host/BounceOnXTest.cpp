// A lone bouncing ball on a real X server (run under Xvfb): once its pictures
// repeat, a helper thread shows them on while the frame clock sleeps. What it
// shows must be the pictures the game drew itself, and after any input the
// window must show the scene exactly as it stands.

#include "host/MoviePlayer.h"
#include "host/TForm1.h"
#include "screens/Geometry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace hexhive::test {
namespace {

class BounceOnX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server";
        }
        folder_ = std::filesystem::temp_directory_path() / "hexhive-bounce-on-x";
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        form_ = std::make_unique<TForm1>();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        QTest::qWait(300);
    }
    void TearDown() override {
        form_.reset();
        if (!previous_.empty()) {
            std::filesystem::current_path(previous_);
            std::filesystem::remove_all(folder_);
        }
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
    // The scene as it stands, drawn afresh.
    QImage Drawn(const QRect& box) {
        QImage image(player().size(), QImage::Format_RGB32);
        QPainter painter(&image);
        StagePainter().Paint(painter, player().scene(), player().rect(), 1.0);
        painter.end();
        return image.copy(box);
    }
    int AnyBall() {
        for (int k = 0; k < NumCells; ++k) {
            if (player().scene().Board().cell(k).isBall) {
                return k;
            }
        }
        return -1;
    }

    std::filesystem::path folder_, previous_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(BounceOnX, AHelperShowsOnlyTheGamesOwnPicturesAndTheSceneCatchesUpOnInput) {
    player().RunInput([](Scene& scene) { scene.Key(SceneKey::Enter); }); // Play
    const int ball = AnyBall();
    ASSERT_GE(ball, 0);
    const Point centre = BoardToStage(CellPosition(ball));
    player().RunInput([&](Scene& scene) {
        scene.MousePress(centre);
        scene.MouseRelease(centre);
    });
    ASSERT_EQ(player().scene().LoneBounce(), ball);
    // Two cells high and wide around the ball: the bounce stays within.
    const QPointF mid =
        StagePainter::StageToTarget(player().rect()).map(QPointF(centre.x, centre.y));
    const QRect box = QRectF(mid - QPointF(70, 90), QSizeF(140, 150)).toRect() & player().rect();

    // While the game draws the bounce itself, and then while the helper shows it.
    std::vector<QImage> drawnByTheGame;
    std::vector<QImage> shownByTheHelper;
    QElapsedTimer clock;
    clock.start();
    // A loaded machine drops frames, and the helper waits for two clean cycles.
    while (shownByTheHelper.size() < 20 && clock.elapsed() < 20000) {
        QImage now = OnScreen(box);
        (player().BounceShownByHelper() ? shownByTheHelper : drawnByTheGame)
            .push_back(std::move(now));
        QTest::qWait(15);
    }
    ASSERT_TRUE(player().BounceShownByHelper()) << "the helper never took over";
    bool moved = false;
    for (const QImage& shown : shownByTheHelper) {
        moved = moved || shown != shownByTheHelper.front();
        const bool known =
            std::find(drawnByTheGame.begin(), drawnByTheGame.end(), shown) != drawnByTheGame.end();
        ASSERT_TRUE(known) << "the helper showed a picture the game never drew";
    }
    EXPECT_TRUE(moved) << "the ball stood still under the helper";

    // Any input wakes the game first: the helper stops and the window shows the
    // scene as it now stands, the ball wherever its bounce has reached.
    player().RunInput([](Scene&) {});
    EXPECT_FALSE(player().BounceShownByHelper());
    EXPECT_EQ(OnScreen(box), Drawn(box));
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
