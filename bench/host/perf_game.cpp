// The game as `hexhive` runs it, instrumented for whole-program figures: it
// prints the wall-clock time of the first painted frame, and with
// --select-ball it closes the help window and selects a ball so that one
// bounces for the rest of the run; --close-help only closes the help window,
// leaving the board at rest; --cells leaves the help window open and prints
// where its Play button ("play X Y") and every cell's face ("cell X Y") stand
// in the window, for a script that plays from the screen; --score-save opens the score save window
// with its name field. --screenshot FILE writes the whole screen to FILE a second and a half after
// start, to look at the real window.
// --soak ACTIONS plays that many random actions (moves, every window and its
// buttons, Size, drags, hovering, typing), one every 20 ms, printing the
// resident set as it goes, and then quits; the game's own Exit is refused.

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

#include <QKeyEvent>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

constexpr Point kHelpPlay{-92.1, 217.9}; // the help window's Play

void CloseHelp(MoviePlayer& player) {
    ClickStage(player, BoardToStage(kHelpPlay));
}

void PrintPlace(const MoviePlayer& player, const char* what, Point stage) {
    const QPoint at = player.mapTo(
        player.window(),
        StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y)).toPoint());
    std::printf("%s %d %d\n", what, at.x(), at.y());
}

void PrintPlaces(const MoviePlayer& player) {
    PrintPlace(player, "play", BoardToStage(kHelpPlay));
    for (int k = 0; k < NumCells; ++k) {
        PrintPlace(player, "cell", BoardToStage(FaceCentre(k)));
    }
    std::fflush(stdout);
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

Point ButtonCentre(const Button& button) {
    if (const auto* hexagon = std::get_if<FlatHexagon>(&button.area)) {
        return hexagon->centre;
    }
    const Rect& box = std::get<Rect>(button.area);
    return {box.left + box.width / 2, box.top + box.height / 2};
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Random play at many times a player's pace.
class Soak final : public QObject {
  public:
    Soak(TForm1& form, int actions) : form_(form), left_(actions), random_(7) {
        form_.installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, &Soak::Act);
        timer_.start(20);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && left_ > 0) {
            event->ignore(); // Exit's Ok would end the run early
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Act() {
        if (done_ % 500 == 0) {
            std::printf("rss-kb %ld after %d actions\n", ResidentKb(), done_);
            std::fflush(stdout);
        }
        if (left_-- == 0) {
            timer_.stop();
            QApplication::quit();
            return;
        }
        ++done_;
        // The key table blocks the game while it is open, as it would a
        // player's clicks; events sent straight to the game would pass it by
        // and open table upon table. A player closes it first.
        if (QWidget* table = QApplication::activeModalWidget()) {
            table->close();
            return;
        }
        MoviePlayer& player = *form_.Player();
        const int pick = Below(100);
        if (pick < 45) {
            ClickStage(player, BoardToStage(CellPosition(Below(NumCells))));
        } else if (pick < 75) {
            const std::vector<Button> buttons = player.scene().ActiveButtons();
            ClickStage(
                player,
                ButtonCentre(
                    buttons[static_cast<std::size_t>(Below(static_cast<int>(buttons.size())))]));
        } else if (pick < 88) {
            Hover(player, {static_cast<double>(Below(690)), static_cast<double>(Below(600))});
        } else if (pick < 95) {
            Type(QApplication::focusWidget() ? QApplication::focusWidget() : &player);
        } else {
            Drag(player);
        }
    }

    void Hover(MoviePlayer& player, Point stage) {
        const QPointF at =
            StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y));
        QMouseEvent event(QEvent::MouseMove, at, player.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }

    void Type(QWidget* target) {
        const int letter = Below(26);
        const QString text(QChar('a' + letter));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_A + letter, Qt::NoModifier, text);
            QApplication::sendEvent(target, &event);
        }
    }

    // Presses the rim, moves and lets go.
    void Drag(MoviePlayer& player) {
        const QTransform toWidget = StagePainter::StageToTarget(player.rect());
        const QPointF rim = toWidget.map(QPointF(345, 590)); // the lower rim
        const QPointF moved = rim + QPointF(Below(21) - 10, Below(21) - 10);
        const std::array<std::pair<QEvent::Type, QPointF>, 3> steps{
            {{QEvent::MouseButtonPress, rim},
             {QEvent::MouseMove, moved},
             {QEvent::MouseButtonRelease, moved}}};
        for (const auto& [type, at] : steps) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, player.mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(&player, &event);
        }
    }

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    TForm1& form_;
    int left_;
    int done_ = 0;
    std::mt19937 random_;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("HexHive");
    const QStringList args = QApplication::arguments();
    const bool selectBall = args.contains("--select-ball");
    const bool closeHelp = args.contains("--close-help");
    const bool cells = args.contains("--cells");
    const bool scoreSave = args.contains("--score-save");
    const qsizetype soakAt = args.indexOf("--soak");
    const int soakActions = soakAt > 0 && soakAt + 1 < args.size() ? args[soakAt + 1].toInt() : 0;
    std::unique_ptr<Soak> soak;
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
            if (soakActions > 0) {
                soak = std::make_unique<Soak>(*form, soakActions);
            }
            if (selectBall || closeHelp) {
                QTimer::singleShot(500, form.get(), [player = form->Player(), selectBall] {
                    selectBall ? SelectABall(*player) : CloseHelp(*player);
                });
            } else if (cells) {
                QTimer::singleShot(500, form.get(),
                                   [player = form->Player()] { PrintPlaces(*player); });
            }
            return form;
        },
        ShowStartupError);
}
