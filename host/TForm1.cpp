/*
 * Shapes, drags and closes the borderless main window and carries out the commands its player
 * widget sends. A command arrives as a signal, is offered to the score worker first, and otherwise
 * finds its member function in a table of names. The worker reports back through two callbacks:
 * one writes variables into the scene, the other notes the outcome and lets a waiting close go on.
 * Exit, the window manager's close and SIGTERM all meet in closeEvent. A change of screen leads to
 * ShapeWindow, at once or when the drag under way has ended.
 */
#include "host/TForm1.h"

#include "host/PlayerMenu.h"

#include "channel/CommandChannel.h"
#include "host/HexagonShape.h"
#include "host/MoviePlayer.h"
#include "host/NativeShape.h"
#include "host/PointerState.h"
#include "host/ScoreWorker.h"
#include "scores/ScoreCommands.h"
#include "screens/text/EightBitText.h"
#include "screens/windows/LevelTexts.h"
#include "screens/windows/OptionsWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace hexhive {
namespace {

// Twenty looks at the pointer a second while a drag runs.
constexpr int kDragIntervalMs = 50;
const QColor kSilver(192, 192, 192);

// SIGTERM's handler only writes a byte here; the window's thread reads it.
int terminationPipe[2] = {-1, -1};

// May interrupt the program anywhere, so it keeps to write, which is allowed in a signal handler,
// and puts errno back for the code it broke into. The pipe does not block: a byte that finds it
// full is lost, but the bytes already there wake the reader just as well.
void OnTermination(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(terminationPipe[1], &byte, 1);
    errno = saved;
}

// Wayland lets no program shape or move its own window.
bool WindowSystemIsWayland() {
    // Compared by its beginning, since the platform can also be named with an ending, as in
    // "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("HexHive");
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, kSilver);
    setPalette(background);
    // Without an alpha channel the corners outside the hexagon could not be painted transparent,
    // which ShapeWindow relies on here in place of a mask.
    if (WindowSystemIsWayland()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    SWF = new MoviePlayer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SWF);
    connect(
        SWF, &MoviePlayer::FSCommand, this,
        [this](const QString& command, const QString& args) { SWFFSCommand(SWF, command, args); });

    TimerDrag = new QTimer(this);
    TimerDrag->setInterval(kDragIntervalMs);
    connect(TimerDrag, &QTimer::timeout, this, &TForm1::TimerDragTimer);

    // Each score command builds its own table from "table.dat" and the built-in
    // key, off the window's thread, and writes its answer into the scene.
    scores_ = std::make_unique<ScoreWorker>(
        ScoreStore{},
        [this](const std::string& path, const std::string& value) {
            SWF->SetVariable(path, value);
        },
        [this](ScoreAnswer answer) {
            // Stored before the call, because ScoreAnswered decides from lastAnswer_ whether a
            // waiting close may go on.
            lastAnswer_ = answer;
            ScoreAnswered();
        });
    FollowTermination();

    // Needs SWF, which ShapeWindow hides, shows and asks for its outline.
    FormCreate();
    SWF->Play();
}

TForm1::~TForm1() {
    // The notifier goes with the window, so a handler left in place would swallow a later SIGTERM:
    // its byte would have no reader.
    std::signal(SIGTERM, SIG_DFL);
}

void TForm1::FollowTermination() {
    // The pipe is made once in the process and used again by a later window. Where it cannot be
    // made, SIGTERM keeps the action it had.
    if (terminationPipe[0] < 0 && pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Takes out every waiting byte, so that several signals lead to one close; a byte left
        // behind would wake the notifier again. The loop ends because reading an empty pipe fails
        // at once instead of blocking.
        while (read(terminationPipe[0], &byte, 1) == 1) {
        }
        // Set before the close, so that a save which then fails does not hold the window open
        // during a logout.
        terminating_ = true;
        close();
    });
    // Installed last: by now the pipe exists, and the handler cannot meet its initial -1.
    // SA_RESTART lets system calls that the signal interrupts resume where they can.
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

// Lets the close through when no save waits or ScoreAnswered has settled the matter. Otherwise the
// close is refused and remembered; asking again while it waits changes nothing.
void TForm1::closeEvent(QCloseEvent* event) {
    if (closing_ || scores_->SavesWaiting() == 0) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (!closeWhenAnswered_) {
        closeWhenAnswered_ = true;
        scores_->KeepUnsaved(true);
        SWF->RunInput([](Scene& scene) { scene.NoteClosingAfterSave(); });
    }
}

// Runs after each answer and acts only on the last one a close waits for: with two saves under
// way, the first answer still leaves one waiting and returns here.
void TForm1::ScoreAnswered() {
    if (!closeWhenAnswered_ || scores_->SavesWaiting() > 0) {
        return;
    }
    // Cleared on both ways out. If the window stays after a failure, the next close finds no save
    // waiting and goes through, unless a new one was sent.
    closeWhenAnswered_ = false;
    scores_->KeepUnsaved(false);
    if (lastAnswer_ == ScoreAnswer::Failed && !terminating_) {
        // Neither stored nor kept: the window stays and shows why.
        std::cerr << "the game stays open: the result could be neither stored nor kept\n";
        return;
    }
    // Lets the close posted below pass closeEvent even if another save has begun by then.
    closing_ = true;
    // After the scene has taken the answer.
    QTimer::singleShot(0, this, &QWidget::close);
}

int TForm1::ScoreWorkPending() const {
    return scores_->Pending();
}

void TForm1::FormCreate() {
    ShapeWindow(false);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window need not exist in the constructor, so its screen is followed from the
    // first show that has one. The flag keeps later shows from connecting a second time.
    if (QWindow* window = windowHandle(); window != nullptr && !followingScreens_) {
        followingScreens_ = true;
        connect(window, &QWindow::screenChanged, this, [this](QScreen* now) {
            FollowScreen(now);
            ScreenChanged();
        });
        FollowScreen(window->screen());
    }
    LayNativeOutline();
    FormShow();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window has moved under the pointer, which sends no mouse movement of its own for that.
    SWF->FollowPointer();
}

void TForm1::FollowScreen(QScreen* now) {
    // Drops the screen followed before, or its size changes would go on reshaping a window that
    // has left it. The first time there is no connection yet, and this does nothing.
    disconnect(screenGeometry_);
    if (now != nullptr) {
        screenGeometry_ = connect(now, &QScreen::geometryChanged, this, &TForm1::ScreenChanged);
    }
}

void TForm1::ScreenChanged() {
    if (dragging_) {
        reshapeAfterDrag_ = true;
        return;
    }
    ShapeWindow(small_);
}

void TForm1::FormShow() {
    SWF->Repaint();
}

void TForm1::SWFFSCommand(QObject*, const QString& command, const QString& args) {
    // All actions take the argument text, though only the colour marks and the options read it.
    struct Row {
        std::string_view name;
        void (TForm1::*action)(const std::string&);
    };
    // Names compare byte for byte, case and blanks included.
    static constexpr std::array<Row, 9> table = {{
        {channel::kExit, &TForm1::CommandExit},
        {channel::kPaint, &TForm1::CommandPaint},
        {channel::kSmall, &TForm1::CommandSmall},
        {channel::kDown, &TForm1::CommandDown},
        {channel::kStartDrag, &TForm1::CommandStartDrag},
        {channel::kEndDrag, &TForm1::CommandEndDrag},
        {channel::kColourMarks, &TForm1::CommandColourMarks},
        {channel::kKeys, &TForm1::CommandKeys},
        {channel::kOptions, &TForm1::CommandOptions},
    }};
    const std::string name = ToEightBit(command);
    const std::string argument = ToEightBit(args);
    // "score", "getscore" and "names" go to the score store.
    if (scores_->Run(name, argument)) {
        return;
    }
    // A name found neither here nor by the score worker is ignored.
    for (const Row& row : table) {
        if (name == row.name) {
            (this->*row.action)(argument);
            return;
        }
    }
}

void TForm1::CommandExit(const std::string&) {
    close();
}

void TForm1::CommandPaint(const std::string&) {
    SWF->Repaint();
}

void TForm1::CommandSmall(const std::string&) {
    small_ = !small_;
    ShapeWindow(small_);
    // Hiding the player inside ShapeWindow takes the keyboard focus from it, so it is given back.
    SWF->setFocus();
}

void TForm1::CommandDown(const std::string&) {
    showMinimized();
}

void TForm1::CommandStartDrag(const std::string&) {
    // The compositor carries out the whole move: dragging_ stays false and the timer is not
    // started.
    if (WindowSystemIsWayland()) {
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
        return;
    }
    // Where in the window the pointer holds it: pointer at 500 and window at 420 give 80. When the
    // pointer reaches 530, TimerDragTimer moves the window to 530 - 80 = 450.
    dragOffset_.setX(QCursor::pos().x() - x());
    dragOffset_.setY(QCursor::pos().y() - y());
    dragging_ = true;
    TimerDrag->start();
}

void TForm1::CommandColourMarks(const std::string& onOrOff) {
    const std::optional<std::string> notKept = SWF->Menu()->KeepColourMarks(onOrOff == "on");
    // Written on success too, when the empty text clears an earlier message.
    SWF->SetVariable(std::string(channel::kRootMarksNotKept), notKept.value_or(""));
}

void TForm1::CommandOptions(const std::string& options) {
    // A line whose change could not be kept says so in the options window.
    for (const std::string& field : SWF->Menu()->KeepOptions(options)) {
        // The line is built from the value the scene holds now; a field other than the two named
        // is treated as the auto-clear line.
        const RootState& root = SWF->scene().Root();
        const std::string_view text = field == "stLevel"   ? LevelText(root.opLevel)
                                      : field == "stSound" ? SoundText(root.opSound)
                                                           : AutoClearText(root.opAutoClear);
        SWF->SetVariable(channel::WindowFieldPath(channel::kOptionsWindow, field),
                         std::string(text) + " (not kept)");
    }
}

void TForm1::CommandKeys(const std::string&) {
    SWF->Menu()->ShowKeys();
}

void TForm1::CommandEndDrag(const std::string&) {
    EndDrag();
}

// Reached from the command and from the timer, whichever comes first; a second call finds nothing
// left to do. dragging_ falls before the reshape, so that a screen change caused by that move is
// not put off to a drag end that has already passed.
void TForm1::EndDrag() {
    dragging_ = false;
    TimerDrag->stop();
    if (reshapeAfterDrag_) {
        reshapeAfterDrag_ = false;
        ShapeWindow(small_);
    }
}

void TForm1::TimerDragTimer() {
    if (!dragging_) {
        return;
    }
    // The button is asked for directly, so the drag ends even if no end command arrives.
    if (!IsLeftButtonDown()) {
        EndDrag();
        return;
    }
    const QPoint before = pos();
    // Two moves, as the window followed the pointer in steps: first across, then down.
    move(QCursor::pos().x() - dragOffset_.x(), y());
    move(x(), QCursor::pos().y() - dragOffset_.y());
    // A pointer held still leaves the position equal, and the press remains an ordinary click.
    if (pos() != before) {
        // The press that grabbed the rim (perhaps on a top-bar button) is a drag
        // now, so its release must not click the button it still lies over.
        SWF->CancelPress();
    }
}

void TForm1::LayNativeOutline() {
    if (WindowSystemIsWayland()) {
        return;
    }
    // The box of the hexagon: the right corner lies at twice d, so an odd
    // width leaves the last column outside.
    const QRectF box(0, 0, width() / 2 * 2, height());
    SetNativeOutline(*this, SWF->PaintedOutline(), box);
}

// Sizes and centres the window for its screen, then cuts it to the hexagon. The order matters: the
// height is worked out from the width just set, and the origin and vertices from both.
void TForm1::ShapeWindow(bool small) {
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = display->geometry().height();
    const int screenWidth = display->geometry().width();

    SWF->hide();
    setFixedWidth(HexagonWidthOnScreen(screenWidth, screenHeight, small));
    setFixedHeight(HexagonHeight(width()));
    const PixelPoint origin = CentredOrigin(screenWidth, screenHeight, width(), height());
    // The origin counts from the screen's own corner: on a screen that begins at x 1920, an origin
    // of 300 becomes 2220.
    move(display->geometry().x() + origin.x, display->geometry().y() + origin.y);

    QPolygon outline;
    for (const PixelPoint& vertex : HexagonVertices(width(), height())) {
        outline << QPoint(vertex.x, vertex.y);
    }
    // The player fills the window without margins, so the same vertices serve as its coordinates.
    if (WindowSystemIsWayland()) {
        SWF->SetTransparentOutside(outline);
    } else {
        setMask(QRegion(outline, Qt::WindingFill));
    }
    SWF->show();
    LayNativeOutline();
    SWF->FollowPointer();
}

} // namespace hexhive
