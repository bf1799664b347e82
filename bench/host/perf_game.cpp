// The game as `hexhive` runs it, instrumented for whole-program figures: it
// prints the wall-clock time of the first painted frame, and with
// --select-ball it closes the help window and selects a ball so that one
// bounces for the rest of the run; --close-help only closes the help window,
// leaving the board at rest; --score-save opens the score save window with
// its name field. --screenshot FILE writes the whole screen
// to FILE a second and a half after start, to look at the real window.

#include "app/Startup.h"
#include "game/BoardGeometry.h"
#include "host/MoviePlayer.h"
#include "host/TForm1.h"
#include "screens/Geometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

using namespace hexhive;

class FirstPaintProbe final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            QTimer::singleShot(0, [now] {
                std::printf("first-paint-ns %lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool reported_ = false;
};

void ClickStage(MoviePlayer& player, Point stage) {
    const QPointF at = StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, player.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }
}

void CloseHelp(MoviePlayer& player) {
    ClickStage(player, BoardToStage({-92.1, 217.9})); // the help window's Play
}

void SelectABall(MoviePlayer& player) {
    CloseHelp(player);
    const HexBoard& board = player.scene().Board();
    for (int k = 0; k < NumCells; ++k) {
        if (board.cell(k).isBall) {
            ClickStage(player, BoardToStage(CellPosition(k)));
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("HexHive");
    const QStringList args = QApplication::arguments();
    const bool selectBall = args.contains("--select-ball");
    const bool closeHelp = args.contains("--close-help");
    const bool scoreSave = args.contains("--score-save");
    const qsizetype screenshotAt = args.indexOf("--screenshot");
    if (screenshotAt > 0 && screenshotAt + 1 < args.size()) {
        QTimer::singleShot(1500, [file = args[screenshotAt + 1]] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        });
    }
    FirstPaintProbe probe;
    return RunMainWindow(
        [&] {
            auto form = std::make_unique<TForm1>();
            form->Player()->installEventFilter(&probe);
            if (scoreSave) {
                QTimer::singleShot(500, form.get(), [player = form->Player()] {
                    player->scene().ShowScoreSaveWnd(1234);
                    player->Repaint();
                });
            }
            if (selectBall || closeHelp) {
                QTimer::singleShot(500, form.get(), [player = form->Player(), selectBall] {
                    selectBall ? SelectABall(*player) : CloseHelp(*player);
                });
            }
            return form;
        },
        ShowStartupError);
}
